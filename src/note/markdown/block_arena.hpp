#pragma once

#include "note/doc.hpp"

#include <atomic>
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
    // Held once by its maker, who gives it back with `release`.
    static BlockArena* make() { return new BlockArena(); }
    BlockArena(BlockArena const&) = delete;
    BlockArena& operator=(BlockArena const&) = delete;

    // Room for one record, held until `release`; only the reading thread takes.
    void* take(std::size_t bytes, std::size_t align);
    // A record or the maker let go, on any thread; the last frees the arena.
    void release();

private:
    BlockArena() = default;
    ~BlockArena() = default;

    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::size_t m_used { 0 };
    std::size_t m_size { 0 };
    std::size_t m_records { 1 };
    std::atomic<std::size_t> m_holders { 1 };
};

// The allocator a block's shared record is made with. Each record holds the arena once,
// counted in the arena rather than by a shared pointer in every record: the pointer
// would cost a record more than the heap's own header it saves.
template <typename T>
struct ArenaAllocator {
    using value_type = T;

    explicit ArenaAllocator(BlockArena* a)
        : arena(a)
    {
    }
    template <typename U>
    ArenaAllocator(ArenaAllocator<U> const& other)
        : arena(other.arena)
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(arena->take(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) { arena->release(); }

    template <typename U>
    bool operator==(ArenaAllocator<U> const& other) const
    {
        return arena == other.arena;
    }

    BlockArena* arena;
};

// Makes the blocks of one read into an arena of their own, made with the first.
class ArenaBlocks {
public:
    ArenaBlocks() = default;
    ArenaBlocks(ArenaBlocks const&) = delete;
    ArenaBlocks& operator=(ArenaBlocks const&) = delete;
    ~ArenaBlocks()
    {
        if (m_arena)
            m_arena->release();
    }

    doc::SharedBlock share(doc::Block&& block)
    {
        if (!m_arena)
            m_arena = BlockArena::make();
        return std::allocate_shared<doc::Block>(ArenaAllocator<doc::Block>(m_arena), std::move(block));
    }

private:
    BlockArena* m_arena { nullptr };
};

}
