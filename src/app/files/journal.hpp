#pragma once

// Journal entries and quick notes, made from their templates in the library's folders.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "dates/local_clock.hpp"

namespace app {
struct App;
}

namespace app::files {

using dates::LocalTime;

// A journal entry made in the folder and opened in the pane.
Task new_journal_entry(App& app, PaneAddress target, Path const& folder);
Task new_journal_entry_at(App& app, PaneAddress target, Path const& folder, LocalTime now);
// A new note named by the date and time (a number after it when that name is taken)
// in the current notebook's Quick Notes, in a small window of its own; without a
// notebook, a start window.
Task new_quick_note(App& app);
Task new_quick_note_at(App& app, LocalTime now);

}
