#pragma once

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace test {

// The bytes allocated with `new` on this thread since it started.
std::uint64_t allocated_on_this_thread();

// The work `body` does on this thread, which grows with what it does, not with the
// machine's load: the instructions it runs in user space where the processor counts
// them, and the bytes it allocates.
struct Work {
    std::optional<std::uint64_t> instructions;
    std::uint64_t allocated { 0 };
};

template<typename Body>
Work work_of(Body body)
{
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    int const fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    std::uint64_t const allocated = allocated_on_this_thread();
    if (fd >= 0) {
        ::ioctl(fd, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
    }
    body();
    Work work;
    work.allocated = allocated_on_this_thread() - allocated;
    if (fd >= 0) {
        ::ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0)
            work.instructions = count;
        ::close(fd);
    }
    return work;
}

// Whether `a` is less than `times` the work of `b`: in instructions where both were
// counted, else in bytes allocated.
inline bool less_than(Work const& a, double times, Work const& b)
{
    if (a.instructions && b.instructions)
        return static_cast<double>(*a.instructions) < times * static_cast<double>(*b.instructions);
    return static_cast<double>(a.allocated) < times * static_cast<double>(b.allocated);
}

}
