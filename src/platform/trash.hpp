#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"

#include <filesystem>

namespace platform {

// Moves a file or folder to the Recycle Bin (the desktop's trash). When that cannot
// be done the entry stays where it is and the error says why; it is never deleted
// for good instead.
base::Result<void, base::IoError> move_to_trash(std::filesystem::path const& path);

}
