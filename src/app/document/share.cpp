// One note shown in several panes: every road that asks for a note another pane shows
// shares that pane's document, and each pane takes in the changes made through another.

#include "app/state/app.hpp"
#include "app/document/document.hpp"
#include "app/split/split.hpp"
#include "note/doc/follow.hpp"

#include <span>

namespace app {

namespace {

bool has_keys(App const& app, PaneAddress address)
{
    return app.focused_window == address.window && app.focused_pane(address.window) == address;
}

// Every pane that shows the note the pane at `address` shows, that pane among them.
template <typename Visit>
void for_each_pane_of_note(App& app, PaneAddress address, Visit visit)
{
    auto const* asked = app.pane(address);
    if (!asked || !asked->note)
        return;
    auto const* document = &*asked->note;
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.note && &*pane.note == document)
            visit(pane);
    });
}

}

namespace document {

Task share_note(App& app, PaneAddress into, PaneAddress shown)
{
    auto* holder = app.pane(shown);
    if (!holder || !holder->note)
        return Task::none();
    return show_loaded_note(app, into, holder->note.share());
}

void begin_acting_on_notes(App& app)
{
    app.for_each_pane([](PaneAddress, Pane& pane) {
        if (pane.note)
            pane.note.end_update();
    });
}

void tell_about_note(App& app, PaneAddress address, std::string const& text)
{
    for_each_pane_of_note(app, address, [&](Pane& pane) { pane.tell_about_note(text); });
}

void dismiss_note_notice(App& app, PaneAddress address)
{
    for_each_pane_of_note(app, address, [](Pane& pane) { pane.note_notice.reset(); });
}

Task follow_shared_notes(App& app)
{
    std::vector<Task> tasks;
    // The panes of each note that changed: the ones the change went through know it;
    // the rest take it in.
    std::vector<note::doc::Doc const*> changed;
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.note && pane.note.shared() && pane.note.changed_since_seen() && pane.note.acted())
            changed.push_back(&*pane.note);
    });
    app.for_each_pane([&](PaneAddress address, Pane& pane) {
        auto& note = pane.note;
        if (!note || !note.shared() || !note.changed_since_seen()) {
            if (note)
                note.end_update();
            return;
        }
        bool const by_another = std::ranges::find(changed, &*note) != changed.end() && !note.acted();
        auto& doc = *note;
        auto& view = note.view();
        if (by_another || std::ranges::find(changed, &*note) == changed.end()) {
            bool const replaced = note.shows_other_view();
            bool const closed = note::doc::follow_change(doc, note.seen(), view);
            // What held its window's keys (the page, the source) may be gone from it.
            if (replaced && app.focused_pane(address.window) == address)
                tasks.push_back(split::note_stream_task(document::take_keyboard(note, address.window), address));
            else if (closed && has_keys(app, address))
                tasks.push_back(split::note_stream_task(doc.focus(view), address));
        } else {
            doc.clamp_selection(view);
        }
        note.mark_seen();
    });
    return Task::batch(std::move(tasks));
}

}

}
