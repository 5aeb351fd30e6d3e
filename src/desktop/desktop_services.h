#pragma once

#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace zembo {

// The desktop's clipboard (QClipboard's clipboard mode; the X11 selection
// is left alone).
class DesktopPasteboard final : public Pasteboard {
public:
    bool setString(const QString& text) override;
};

// Opens web pages in the user's default browser, and local files in their
// program, through the desktop's opener (one warning, not its output, when
// nothing opens them). True once the address is handed over.
class DesktopWorkspace final : public Workspace {
public:
    bool openURL(const QUrl& url) override;
};

}  // namespace zembo
