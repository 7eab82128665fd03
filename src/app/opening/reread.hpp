#pragma once

// Reading an open document's file again for its pane, and which documents may be.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <cstdint>

namespace mindmap::editor {
class MapEditor;
}
namespace note::doc {
struct Doc;
}

namespace app::opening {

// A map with a file, no unsaved changes, no save in flight and no rename open.
bool map_is_rereadable(mindmap::editor::MapEditor const& map);
// A note without unsaved edits and no save in flight.
bool note_is_rereadable(note::doc::Doc const& note);
// Answers `MapReread` with the map read, or none when it could not be.
Task map_reread_task(PaneAddress address, std::uint64_t document, Path path);
// Answers `NoteReread` with the text read, or none when it could not be.
Task note_reread_task(PaneAddress address, Path path);

}
