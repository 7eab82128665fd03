#include "note/markdown/block_arena.hpp"

#include <algorithm>

namespace note::markdown {

namespace {

// A shared block's record with its counts and allocator, roughly: the first chunk
// holds the blocks a read expects, up to a chunk's worth, so a short read asks for
// little.
constexpr std::size_t RECORD_BYTES = sizeof(doc::Block) + 48;
constexpr std::size_t BLOCKS_PER_CHUNK = 64;

}

BlockArena::BlockArena(std::size_t expected)
    : m_next_size(RECORD_BYTES * std::clamp<std::size_t>(expected, 1, BLOCKS_PER_CHUNK))
{
}

void* BlockArena::take(std::size_t bytes, std::size_t align)
{
    std::size_t at = (m_used + align - 1) / align * align;
    if (m_chunks.empty() || at + bytes > m_size) {
        m_size = std::max(bytes + align, m_next_size);
        m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_size));
        m_next_size = RECORD_BYTES * BLOCKS_PER_CHUNK;
        m_used = 0;
        at = 0;
    }
    m_used = at + bytes;
    return m_chunks.back().get() + at;
}

}
