#pragma once

// How far this process's resident memory rose above where it stood when the
// measurement began: the highest point reached since, not where it ends,
// so memory taken and given back before the test looks still counts.
// Linux only: the kernel's high-water mark (VmHWM), reset through
// /proc/self/clear_refs.

#include <QFile>
#include <QtGlobal>
#include <optional>

namespace zembo::testing {

class PeakMemoryGrowth {
public:
    PeakMemoryGrowth() {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        resettable_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        start_ = statusBytes("VmRSS:");
    }

    // The rise of the peak in bytes, or nothing where the kernel cannot
    // reset the peak (the measure would then include earlier work).
    std::optional<qint64> bytes() const {
        const auto peak = statusBytes("VmHWM:");
        if (!resettable_ || !start_ || !peak) {
            return std::nullopt;
        }
        return *peak - *start_;
    }

private:
    static std::optional<qint64> statusBytes(const QByteArray& field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field)) {
                bool ok = false;
                const qint64 kB = line.mid(field.size()).trimmed().split(' ').value(0).toLongLong(&ok);
                return ok ? std::optional<qint64>(kB * 1024) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    bool resettable_ = false;
    std::optional<qint64> start_;
};

}  // namespace zembo::testing
