#include "note/markdown/block_arena.hpp"

#include <algorithm>

namespace note::markdown {

namespace {

// Chunks grow from one record to this many, so a read of one long line or a few
// blocks asks for little.
constexpr std::size_t MOST_RECORDS_PER_CHUNK = 64;

}

void* BlockArena::take(std::size_t bytes, std::size_t align)
{
    std::size_t at = (m_used + align - 1) / align * align;
    if (m_chunks.empty() || at + bytes > m_size) {
        // Records are all of one size, so a chunk sized in records is used to its end.
        m_size = bytes * m_records;
        m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_size));
        m_records = std::min(2 * m_records, MOST_RECORDS_PER_CHUNK);
        at = 0;
    }
    m_used = at + bytes;
    m_holders.fetch_add(1, std::memory_order_relaxed);
    return m_chunks.back().get() + at;
}

void BlockArena::release()
{
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

}
