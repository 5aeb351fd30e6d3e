#pragma once

// How far this process's memory rose above where it stood when the
// measurement began: the highest point reached since, not where it ends,
// so memory taken and given back before the test looks still counts.
//
// Normally the resident memory: the kernel's high-water mark (VmHWM), reset
// through /proc/self/clear_refs (Linux only). Under AddressSanitizer the
// resident memory also holds what the program has already freed, which the
// sanitizer keeps out of use (its quarantine, 256 MB by default) to catch a
// use after free: every byte allocated since the start would count. There
// the measure is the memory the program holds, at its peak, counted by the
// allocator's hooks.

#include <QtGlobal>
#include <optional>

namespace zembo::testing {

class PeakMemoryGrowth {
public:
    PeakMemoryGrowth();

    // The rise of the peak in bytes, or nothing where it cannot be measured
    // (a kernel that cannot reset the peak: the measure would then include
    // earlier work).
    std::optional<qint64> bytes() const;

private:
    std::optional<qint64> start_;
};

}  // namespace zembo::testing
