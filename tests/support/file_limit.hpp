#pragma once

#include <csignal>
#include <cstddef>
#include <sys/resource.h>

namespace test {

// Runs `body` with writes of files beyond `bytes` failing ("File too large"), as a
// full disk would.
template<typename Body>
auto with_file_size_limit(std::size_t bytes, Body body)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit {};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto result = body();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    return result;
}

}
