#pragma once

// A growing array of plain records, for the blocks and lines of a parse and the blocks open
// while it reads. It grows with
// realloc: past the size from which the allocator maps memory of its own, that moves the
// pages instead of copying them, so a parse of a long text writes each record once and
// touches no memory it does not keep.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace commonmark {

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
