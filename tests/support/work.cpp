#include "support/work.hpp"

#include <cstdlib>
#include <new>

// Every plain `new` of a test program that counts its work goes through here, which
// counts its bytes per thread; the aligned forms keep the library's own.
namespace {

thread_local std::uint64_t allocated = 0;

void* counted(std::size_t size)
{
    allocated += size;
    return std::malloc(size == 0 ? 1 : size);
}

}

namespace test {

std::uint64_t allocated_on_this_thread()
{
    return allocated;
}

}

void* operator new(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return counted(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return counted(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}
