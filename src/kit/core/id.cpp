/*
 * Hands out window and widget ids from two separate atomic counters, so the two kinds may share
 * numbers.
 */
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

}
