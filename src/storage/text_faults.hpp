#pragma once

#include "base/io_error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// Why a file that must hold text holds none, in words that follow its name: "is empty"
// or "holds NUL bytes, not text"; none when it may be text.
std::optional<std::string> why_not_text(std::string_view bytes);

// A write whose folder is gone (a sync tool removed it), said after the file's name.
inline constexpr std::string_view FOLDER_GONE = "its folder no longer exists";
inline base::IoError folder_gone()
{
    return { base::IoErrorKind::NotFound, std::string(FOLDER_GONE) };
}
inline bool is_folder_gone(base::IoError const& error)
{
    return error == folder_gone();
}

// A write that found no room left, said after the file's name.
inline constexpr std::string_view DISK_FULL = "the disk is full";
inline base::IoError disk_full()
{
    return { base::IoErrorKind::Other, std::string(DISK_FULL) };
}

// A failed write of a file into `folder`, said as what happened there: its folder is
// gone or read-only, or the disk is full; any other error as it came.
base::IoError write_fault(base::IoError error, std::filesystem::path const& folder);

// The faults above say what happened in full, with nothing put before them.
inline bool is_said_alone(base::IoError const& error)
{
    return is_folder_gone(error) || error == disk_full();
}

}
