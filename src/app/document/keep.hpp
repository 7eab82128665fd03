#pragma once

// Keeping documents that leave their pane with unsaved changes, discarding notes,
// following a moved note, and the end of a closed window.

#include "app/base/after_move.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "note/doc/editable.hpp"

#include <cstdint>

namespace app {
struct App;
struct Pane;
}

namespace app::document {

// The note leaves its pane: kept while it has unsaved changes (an older kept copy of
// the same file goes to a file beside it), else a draft it was goes.
void keep_note(App& app, note::doc::Doc note);
// The pane's note, and its map while that has a file and unsaved changes, are kept.
void keep_pane_content(App& app, Pane pane);
// Kept notes and maps at or below the path are forgotten.
void forget_kept_under(App& app, Path const& path);
// The pane's note goes with its changes, and its file when it is a draft.
void discard_note(App& app, PaneAddress address);
// `revision`: the note's revision the new file holds.
Task document_moved(App& app, PaneAddress address, Path old_path, AfterMove after, Path new_path, std::uint64_t revision);

}
