#pragma once

// Storing unsaved work: the fingerprint of what is unsaved, the backup collected from the
// panes and the kept documents, the documents windows show, and the tick that writes
// unsaved.json once that set has stayed the same for a second.

#include "app/base/message.hpp"
#include "app/state/window.hpp"
#include "app/unsaved/model/unsaved.hpp"
#include "base/io_error.hpp"
#include "storage/write_place.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace app {
struct App;
}

namespace app::unsaved {

// The document the window's focused pane shows, saved or not; none for a view, the
// chooser and an untitled map.
std::optional<Path> window_document(std::map<WindowId, Window> const& windows, WindowId window);

// What is unsaved now, as one number: equal while the same documents stay at the same
// revisions.
std::uint64_t fingerprint(App const& app);
// Brings the saving's unsaved paths to the documents with unsaved changes, shown or
// kept; a set that stayed the same is left as it is.
void refresh_paths(App& app);
Backup collect_backup(App const& app);
void remember_window_document(App& app, WindowId window);
// The tick of the unsaved-work store: writes once the set of unsaved changes has
// stayed the same for a second; also runs a deferred settings save.
Task autosave(App& app, std::chrono::steady_clock::time_point now);
// Stores what is unsaved now: in the background, or on this thread, waiting, at the end.
Task store(App& app);
StoreResult store_now(App& app);
// A background store of the work of `fingerprint` ended: the report of a failure
// that follows stores that worked, nothing otherwise.
Task stored(App& app, std::uint64_t fingerprint, std::optional<storage::FailedWrite> failure);
// Says that unsaved.json could not be written, and why.
Task report_store_failure(App const& app, base::IoError const& error);

}
