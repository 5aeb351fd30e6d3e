#include "peak_memory_growth.h"

#include <QFile>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZEMBO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMBO_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef ZEMBO_ADDRESS_SANITIZER

namespace {

// What the program holds, and the most it has held since the last reset;
// the hooks run on every thread's allocations.
std::atomic<qint64> heldBytes{0};
std::atomic<qint64> peakHeldBytes{0};

}  // namespace

// The sanitizer calls these (weak in its runtime) after every allocation
// and before every release.
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);

void __sanitizer_malloc_hook(const volatile void*, std::size_t size) {
    const qint64 held = heldBytes.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 peak = peakHeldBytes.load(std::memory_order_relaxed);
    while (held > peak && !peakHeldBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
}

void __sanitizer_free_hook(const volatile void* pointer) {
    if (pointer) heldBytes.fetch_sub(qint64(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}
}

#endif

namespace zembo::testing {
namespace {

#ifdef ZEMBO_ADDRESS_SANITIZER

std::optional<qint64> resetPeak() {
    const qint64 held = heldBytes.load(std::memory_order_relaxed);
    peakHeldBytes.store(held, std::memory_order_relaxed);
    return held;
}

std::optional<qint64> peak() { return peakHeldBytes.load(std::memory_order_relaxed); }

#else

std::optional<qint64> statusBytes(const QByteArray& field) {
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

std::optional<qint64> resetPeak() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        return std::nullopt;
    }
    reset.close();
    return statusBytes("VmRSS:");
}

std::optional<qint64> peak() { return statusBytes("VmHWM:"); }

#endif

}  // namespace

PeakMemoryGrowth::PeakMemoryGrowth() : start_(resetPeak()) {}

std::optional<qint64> PeakMemoryGrowth::bytes() const {
    const auto highest = peak();
    if (!start_ || !highest) {
        return std::nullopt;
    }
    return *highest - *start_;
}

}  // namespace zembo::testing
