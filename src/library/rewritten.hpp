#pragma once

#include <chrono>
#include <filesystem>

namespace library {

// A file the program rewrote on its own (links that follow a rename), with the
// modification time the write left it with: no work of the user's, as long as the
// file keeps that time.
struct Rewritten {
    std::filesystem::path path;
    std::chrono::system_clock::time_point modified;

    bool operator==(Rewritten const&) const = default;
};

}
