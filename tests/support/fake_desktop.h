#pragma once

#include "platform/desktop_programs.h"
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

// Programs that are "installed" when the test lists them; records every
// start and every item revealed.
class RecordingDesktopPrograms final : public DesktopPrograms {
public:
    QStringList installed;
    bool starts = true;
    std::vector<ProgramLaunch> started;
    QStringList revealed;

    QString findProgram(const QString& name) const override {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
    bool startDetached(const QString& programPath, const QStringList& arguments) override {
        if (!starts) {
            return false;
        }
        started.push_back({programPath, arguments});
        return true;
    }
    void revealInFileManager(const QString& path) override { revealed << path; }
};

}  // namespace zembo::testing
