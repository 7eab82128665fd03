#pragma once

#include "note/doc.hpp"

#include <cstddef>
#include <memory>
#include <vector>

// Room for the shared blocks of one read, cut off in order: a note holds a block per
// few dozen bytes, and one allocation for many of them costs less to make and to free
// than one each. A block's own text and spans are freed when it goes; the room it took
// goes back when the last block of the read does.
namespace note::markdown {

class BlockArena {
public:
    // `expected` is how many blocks the read may make, which sizes the first chunk.
    explicit BlockArena(std::size_t expected);
    BlockArena(BlockArena const&) = delete;
    BlockArena& operator=(BlockArena const&) = delete;

    void* take(std::size_t bytes, std::size_t align);

private:
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::size_t m_used { 0 };
    std::size_t m_size { 0 };
    std::size_t m_next_size;
};

// The allocator a block's shared record is made with: each record keeps the arena.
template <typename T>
struct ArenaAllocator {
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<BlockArena> a)
        : arena(std::move(a))
    {
    }
    template <typename U>
    ArenaAllocator(ArenaAllocator<U> const& other)
        : arena(other.arena)
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(arena->take(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) { }

    template <typename U>
    bool operator==(ArenaAllocator<U> const& other) const
    {
        return arena == other.arena;
    }

    std::shared_ptr<BlockArena> arena;
};

// Makes the blocks of one read into an arena of their own, made with the first.
class ArenaBlocks {
public:
    explicit ArenaBlocks(std::size_t expected)
        : m_expected(expected)
    {
    }

    doc::SharedBlock share(doc::Block&& block)
    {
        if (!m_arena)
            m_arena = std::make_shared<BlockArena>(m_expected);
        return std::allocate_shared<doc::Block>(ArenaAllocator<doc::Block>(m_arena), std::move(block));
    }

private:
    std::size_t m_expected;
    std::shared_ptr<BlockArena> m_arena;
};

}
