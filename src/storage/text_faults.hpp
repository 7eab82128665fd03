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

// A write that found no room left, said after the file's name.
inline constexpr std::string_view DISK_FULL = "the disk is full";
inline base::IoError disk_full()
{
    return { base::IoErrorKind::Other, std::string(DISK_FULL) };
}

// Our own refusal to read or write what is not a regular file once links are followed.
inline base::IoError not_a_file()
{
    return base::IoError::invalid_input("not a file");
}

// The one wording of a failed operation on the file or folder at `path` (the one
// read, written or made; a move's target), said after its name: "the disk is full",
// "its folder “sub” is read-only", "the file does not exist", "“Beta.md” is now a
// folder", "A file named “Pic.md” is already there"; an error of the system that none
// of these fits is "could not access file: " and its sentence. The file system is
// looked at to tell which, so this runs where the operation failed, at once. An error
// in words already, or of our own, comes back as it is.
base::IoError file_fault(base::IoError error, std::filesystem::path const& path);

// Whether a saying in `file_fault`'s words is about the file itself ("is read-only",
// "may not be read", "is damaged…"), so that a sentence takes the file as its subject.
bool says_of_itself(std::string_view saying);

// A fault in `file_fault`'s words as a sentence where the name does not come before
// it: a saying about the file itself gets the name as its subject ("“unsaved.json” is
// read-only"), the others stand as they are ("its folder “data” is read-only").
std::string fault_sentence(base::IoError const& fault, std::filesystem::path const& path);

// The wording of a failed move of `path` into `folder`, said after the moved file's
// name: a folder that refused or went is named by its part in the move, the folder
// it would move into ("the folder “sub” it would move into is read-only") or its own
// ("its folder “Notes” is read-only"), as `file_fault` words every other fault.
base::IoError move_fault(base::IoError error, std::filesystem::path const& path, std::filesystem::path const& folder);

}
