#pragma once

// Collects every Qt log message while it lives, from any thread, so a test
// can check the exact lines the code under test writes to the system log.
#include <QString>
#include <QtGlobal>
#include <mutex>
#include <vector>

namespace zembo::testing {

class CapturedLog {
public:
    CapturedLog() {
        std::lock_guard lock(mutex());
        lines().clear();
        previous_ = qInstallMessageHandler(&CapturedLog::record);
    }
    ~CapturedLog() { qInstallMessageHandler(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    void clear() {
        std::lock_guard lock(mutex());
        lines().clear();
    }
    std::vector<QString> take() {
        std::lock_guard lock(mutex());
        std::vector<QString> out;
        out.swap(lines());
        return out;
    }
    std::vector<QString> snapshot() const {
        std::lock_guard lock(mutex());
        return lines();
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) {
        std::lock_guard lock(mutex());
        lines().push_back(text);
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<QString>& lines() {
        static std::vector<QString> l;
        return l;
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace zembo::testing
