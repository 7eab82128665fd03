#pragma once

// Opening files and addresses with what the desktop uses for them, and showing a
// file in the file manager. No command line is ever built from a path or a link:
// everything goes to the desktop's own services as a URL.

#include <filesystem>
#include <string>

namespace platform {

// A path, or an address with a scheme ("https://…"); a target the desktop cannot
// open is dropped without a word.
void open_externally(std::string const& target);
// The file selected in the file manager (org.freedesktop.FileManager1 over D-Bus),
// else its folder opened. Returns at once; nothing is reported.
void reveal_in_explorer(std::filesystem::path const& path);

}
