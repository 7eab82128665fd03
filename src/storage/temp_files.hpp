#pragma once

#include <filesystem>
#include <string_view>

// Temporary files that whole-file writes leave behind when their process is killed
// mid-write: ".<name>.<process id>-<n>.tmp" beside the target.
namespace storage {

// Whether the name is such a temporary name of a process that no longer runs.
bool is_stale_temp_name(std::string_view name);

// Removes the file when its name is a stale temporary name and it is a plain file of
// this user's; a file of another program, of another user or of a process that still
// runs stays. True when it was removed.
bool remove_stale_temp(std::filesystem::path const& file);

// `remove_stale_temp` for every entry of the folder (not below it).
void remove_stale_temp_files(std::filesystem::path const& folder);

}
