#include "platform/linux/process_memory.h"

#include <malloc.h>

namespace zembo {

void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    // Setting the bound also stops the C library from moving it.
    constexpr int kOwnMappingBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

}  // namespace zembo
