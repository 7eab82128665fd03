#include "base/heap.hpp"

// Any header of the C library says whether it is glibc's.
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void hand_large_blocks_back_when_freed()
{
#if defined(__GLIBC__)
    // The heap's own first size, held fixed: setting it turns off its growth.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void give_back_free_memory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}
