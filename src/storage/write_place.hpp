#pragma once

#include "base/io_error.hpp"

#include <cstdint>
#include <filesystem>

// What a write of a file meets where the file goes, read cheaply enough to ask again
// and again, so that a write that failed is tried again only once something changed.
namespace storage {

struct WritePlace {
    // The room left on the disk for the user, of the folder or the nearest folder
    // above it that exists; 0 when it cannot be told.
    std::uint64_t free_bytes { 0 };
    // Whether that folder takes new files.
    bool writable { false };
    // What stands at the folder's name and at the file's (links not followed).
    std::filesystem::file_type folder { std::filesystem::file_type::none };
    std::filesystem::file_type file { std::filesystem::file_type::none };
    bool operator==(WritePlace const&) const = default;
};

WritePlace write_place(std::filesystem::path const& file);

// A write of `bytes` that failed, and what it met right after.
struct FailedWrite {
    base::IoError error;
    std::uint64_t bytes { 0 };
    WritePlace place {};
};

// Whether the same write may work at a place that now is as `now`: its folder or file
// is other, or takes files where it did not, or, for a write that found the disk full,
// the disk has more room than at the failure and enough for the bytes. Room that only
// comes and goes below that, or after another fault, is no reason to write again.
bool may_work_now(FailedWrite const& failed, WritePlace const& now);

}
