#pragma once

// A growing array of plain records, for the blocks and lines of a parse and the blocks open
// while it reads. It grows with realloc, and past a few megabytes in memory mapped for it
// alone, which grows by moving its pages instead of copying them, so a parse of a long text
// writes each record once and touches no memory it does not keep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace commonmark {

// Records this large lie in memory the allocator maps for them alone, which a parse
// touches page by page as it writes them, afresh for every parse: asked for huge pages,
// the system takes one fault for 2 MB instead of one for every 4 KB (on a 16 MB text of
// small blocks, the faults were a fifth of the parse). Only a hint; elsewhere nothing.
inline constexpr size_t HUGE_PAGE_RECORDS_BYTES = size_t(4) << 20;

inline void advise_huge_pages([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t PAGE = 4096;
    auto const first = (reinterpret_cast<std::uintptr_t>(data) + PAGE - 1) & ~(PAGE - 1);
    auto const last = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(PAGE - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// Past the most the allocator keeps in its heap for the next parse (32 MB with glibc),
// records are mapped by themselves, asked for huge pages before they are written, and
// grow by remapping. The allocator's realloc from its heap to memory of that size copies
// the records into pages it has just mapped, which fault 4 KB at a time, before any hint
// reaches them: on a 4 MB text of list items, a sixth of the parse.
inline constexpr size_t MAPPED_RECORDS_BYTES = size_t(32) << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MREMAP_MAYMOVE)
inline constexpr bool MAPPED_RECORDS = true;
#else
inline constexpr bool MAPPED_RECORDS = false;
#endif

// Memory of `bytes` (a whole number of pages) for records: `data`, mapped for `mapped`
// bytes (none when it came from the allocator), moved or grown, with its first `used`
// bytes kept. Null when the system has none.
inline void* map_records([[maybe_unused]] void* data, [[maybe_unused]] size_t mapped, [[maybe_unused]] size_t used, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MREMAP_MAYMOVE)
    void* grown = mapped > 0 ? mremap(data, mapped, bytes, MREMAP_MAYMOVE)
                             : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED)
        return nullptr;
    // Only a hint, given before the copy writes the pages: without it they are 4 KB.
    madvise(grown, bytes, MADV_HUGEPAGE);
    if (mapped == 0) {
        if (used > 0)
            std::memcpy(grown, data, used);
        std::free(data);
    }
    return grown;
#else
    return nullptr;
#endif
}

inline void unmap_records([[maybe_unused]] void* data, [[maybe_unused]] size_t mapped)
{
#if defined(__linux__)
    munmap(data, mapped);
#endif
}

template<typename T>
class Records {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Records() = default;
    Records(Records&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
        , m_mapped(std::exchange(other.m_mapped, 0))
    {
    }
    Records& operator=(Records&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
        return *this;
    }
    Records(Records const&) = delete;
    Records& operator=(Records const&) = delete;
    ~Records()
    {
        if (m_mapped > 0)
            unmap_records(m_data, m_mapped);
        else
            std::free(m_data);
    }

    template<typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == m_capacity)
            reserve(m_capacity < 16 ? 16 : m_capacity * 2);
        return *new (m_data + m_size++) T(std::forward<Args>(args)...);
    }

    void reserve(size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        size_t const bytes = capacity * sizeof(T);
        if (MAPPED_RECORDS && bytes >= MAPPED_RECORDS_BYTES) {
            constexpr size_t PAGE = 4096;
            size_t const pages = (bytes + PAGE - 1) & ~(PAGE - 1);
            void* grown = map_records(m_data, m_mapped, m_size * sizeof(T), pages);
            if (grown == nullptr)
                throw std::bad_alloc();
            m_data = static_cast<T*>(grown);
            m_mapped = pages;
            m_capacity = pages / sizeof(T);
            return;
        }
        void* grown = std::realloc(m_data, bytes);
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
        if (bytes >= HUGE_PAGE_RECORDS_BYTES)
            advise_huge_pages(m_data, bytes);
    }

    T& operator[](size_t i) { return m_data[i]; }
    T const& operator[](size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    void pop_back() { --m_size; }
    T* data() { return m_data; }
    T const* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_mapped = 0; // bytes mapped for the records; none while the allocator holds them
};

} // namespace commonmark
