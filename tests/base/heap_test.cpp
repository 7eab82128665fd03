#include "base/heap.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A block written through, so that the compiler keeps it.
void* volatile held = nullptr;

void allocate_and_free(std::size_t size)
{
    held = std::malloc(size);
    ASSERT_NE(held, nullptr);
    std::memset(held, 1, size);
    std::free(held);
    held = nullptr;
}

// A large text freed, then a smaller large one (a pasted text, then the copies an edit
// and a save make of it): each takes a mapping of its own and gives it back when freed.
// Left to itself, the heap raises its mapping size to the first block freed and keeps
// the next one in the heap, from the system, after it is freed.
TEST(Heap, LargeBlocksGoBackToTheSystemWhenFreed)
{
#if defined(__GLIBC__)
    base::hand_large_blocks_back_when_freed();
    allocate_and_free(8u << 20);
    auto const before = mallinfo2();
    for (std::size_t size : { 1u << 20, 3u << 19, 2u << 20 })
        allocate_and_free(size);
    auto const after = mallinfo2();
    EXPECT_LT(after.arena, before.arena + (256u << 10)) << "the heap took " << after.arena - before.arena << " bytes from the system and keeps them";
    EXPECT_EQ(after.hblkhd, before.hblkhd);
#else
    GTEST_SKIP() << "the heap's counts are glibc's";
#endif
}

}
