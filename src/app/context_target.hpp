#pragma once

#include <cstdint>
#include <filesystem>

namespace app {

// What a context menu is opened on.
struct ContextTarget {
    enum class Kind : std::uint8_t {
        File = 0,
        Folder = 1,
        Notebook = 2,
    };

    Kind kind { Kind::File };
    std::filesystem::path path;
};

}
