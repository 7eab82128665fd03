#pragma once

// A growing array of plain records, for the blocks and lines of a parse and the blocks open
// while it reads. It grows with
// realloc: past the size from which the allocator maps memory of its own, that moves the
// pages instead of copying them, so a parse of a long text writes each record once and
// touches no memory it does not keep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

template<typename T>
class Records {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Records() = default;
    Records(Records&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    Records& operator=(Records&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    Records(Records const&) = delete;
    Records& operator=(Records const&) = delete;
    ~Records() { std::free(m_data); }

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
        void* grown = std::realloc(m_data, capacity * sizeof(T));
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
        if (capacity * sizeof(T) >= HUGE_PAGE_RECORDS_BYTES)
            advise_huge_pages(m_data, capacity * sizeof(T));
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
};

} // namespace commonmark
