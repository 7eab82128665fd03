#pragma once

#include "storage/storage.hpp"

// Files that hold the user's unsaved text are the user's alone, whatever the umask.
namespace storage {

// Makes the folder, and those above it, when missing, and leaves it to its owner
// alone (0700); the folders above keep what the umask gives them.
WriteResult make_private_folder(Path const& folder);

// `write_atomically` into a private folder; the file is readable by its owner only (0600).
WriteResult write_private(Path const& path, std::string_view bytes);

}
