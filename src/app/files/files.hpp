#pragma once

// Files that reach the application from outside its notebooks: which ones are
// imported as new maps, and which open as notes or maps.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "import/error.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace app {
struct App;
}

namespace app::files {

// The outline of the pane's note becomes a new map beside the note; nothing for a pane
// without a note.
Task map_from_note(App& app, PaneAddress target);

// The file name's extension in ASCII lower case; none without one.
std::optional<std::string> lower_extension(std::filesystem::path const& path);

// The Import dialog's formats: the import extensions, then "md" and "markdown" in
// any ASCII case as a Markdown outline.
std::optional<import_::ImportFormat> import_format_for_path(std::filesystem::path const& path);

}
