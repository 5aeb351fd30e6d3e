#pragma once

#include "platform/pasteboard.h"
#include "platform/workspace.h"

#include <QStringList>
#include <QUrl>
#include <vector>

namespace zembo::testing {

// A clipboard that keeps what it was given, and can refuse it.
class FakePasteboard final : public Pasteboard {
public:
    bool accepts = true;
    QStringList written;

    bool setString(const QString& text) override {
        if (!accepts) {
            return false;
        }
        written.push_back(text);
        return true;
    }
};

// Records every address it is asked to open.
class RecordingWorkspace final : public Workspace {
public:
    std::vector<QUrl> opened;
    bool openURL(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
};

}  // namespace zembo::testing
