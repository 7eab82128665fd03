#pragma once

#include <cstddef>
#include <span>

namespace text::embedded {

// One font file built into the program.
struct Blob {
    char const* name;
    std::byte const* begin;
    std::byte const* end;
};

std::span<Blob const> blobs();

}
