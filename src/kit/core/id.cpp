#include "kit/core/id.hpp"

#include <atomic>

namespace kit::core {

WindowId WindowId::unique()
{
    static std::atomic<std::uint64_t> next { 1 };
    return { next.fetch_add(1, std::memory_order_relaxed) };
}

Id Id::unique()
{
    static std::atomic<std::uint64_t> next { 1 };
    return Id(next.fetch_add(1, std::memory_order_relaxed));
}

std::string Id::debug_text() const
{
    if (auto const* name = std::get_if<std::string>(&m_value))
        return *name;
    return "#" + std::to_string(std::get<std::uint64_t>(m_value));
}

}
