#pragma once

// Folders that refuse writes as a user's disk does, for tests of what a failed write says
// and does.

#include <filesystem>

namespace test {

// A folder nothing may be written into, or a file that may not be changed, moved or
// removed, for root too (which passes by the mode bits), or writable again: false when
// this file system cannot make one (a file, for a user other than root).
bool make_unwritable(std::filesystem::path const& folder, bool unwritable);

// Makes `folder` a small disk of its own that is full: false when none can be mounted
// here. `free_full_disk` gives its room back, `remove_full_disk` takes it away.
bool make_full_disk(std::filesystem::path const& folder);
void free_full_disk(std::filesystem::path const& folder);
void remove_full_disk(std::filesystem::path const& folder);

}
