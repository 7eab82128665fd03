#pragma once

#include <cstddef>
#include <span>

namespace app::app_icon::embedded {

// One PNG of the built-in icon, built into the program.
struct Png {
    std::byte const* begin;
    std::byte const* end;
};

std::span<Png const> pngs();

}
