// Focus: which tab and pane of a window commands act on, finding the pane that shows
// a map, and the keyboard focus of the chooser's and the palette's fields.

#include "app/state/app.hpp"
#include "app/split/split.hpp"

namespace app::split {

// The window's record changes first, and the order matters: focus_pane_field gives up unless the
// address is already the focused pane of the active tab.
Task focus_pane(App& app, PaneAddress address)
{
    if (auto* w = app.window(address.window))
        w->focus_pane(address.tab, address.pane);
    // The window's own keyboard focus may sit elsewhere (another pane, a field left
    // from a palette): what comes forward takes the keys, as a click into it would. A
    // minimised window is restored first, or nothing would show.
    auto const* front = app.pane(address);
    // A pane that is gone or has no note yields no keyboard task, yet the window is still restored
    // and raised.
    Task keys = front && front->shows_chooser() ? focus_pane_field(app, address) : keyboard_to_note(app, address);
    return Task::batch(Task(kit::core::window::restore_and_raise(address.window)), std::move(keys));
}

// A note has two widgets that can take the keys, and its mode picks the one on show. Without an
// address, a pane or a note, nothing happens.
Task keyboard_to_note(App const& app, std::optional<PaneAddress> address)
{
    auto const* target = address ? app.pane(*address) : nullptr;
    if (!target || !target->note)
        return Task::none();
    auto const& view = target->note.view();
    return Task(kit::core::focus(target->note->mode.is_source() ? view.source_id : view.page_id));
}

Task keyboard_to_front(App const& app, WindowId id)
{
    auto const address = app.focused_pane(id);
    if (!address)
        return Task::none();
    if (auto const* front = app.pane(*address); front && front->shows_chooser())
        return focus_pane_field(app, *address);
    return keyboard_to_note(app, address);
}

// A snapshot to take before a change, for keyboard_follows_focus to compare with afterwards.
// Windows without a focused pane are left out.
std::vector<PaneAddress> focused_panes(App const& app)
{
    std::vector<PaneAddress> out;
    for (auto const& [id, w] : app.windows)
        if (auto address = app.focused_pane(id))
            out.push_back(*address);
    return out;
}

// Compares each window of the snapshot with its present state and acts where the focused pane
// differs. A window that has closed since is skipped, and one opened since is not in the snapshot,
// so it gets no task.
Task keyboard_follows_focus(App const& app, std::vector<PaneAddress> const& before)
{
    std::vector<Task> tasks;
    for (auto const& was : before) {
        auto const now = app.focused_pane(was.window);
        if (!now || *now == was)
            continue;
        auto const* front = app.pane(*now);
        if (front && front->shows_chooser())
            tasks.push_back(focus_pane_field(app, *now));
        else if (front && front->note)
            tasks.push_back(keyboard_to_note(app, now));
        else
            tasks.push_back(Task(kit::core::unfocus(now->window)));
    }
    return Task::batch(std::move(tasks));
}

// Names the widgets of this one pane instead of clearing the window's focus, so a field that has
// just taken the keys elsewhere is not named. Both the page and the source are blurred, whichever
// mode the note is in.
Task keyboard_leaves_pane(App const& app, PaneAddress address)
{
    auto const* left = app.pane(address);
    if (!left)
        return Task::none();
    std::vector<Task> tasks;
    if (left->note) {
        tasks.push_back(Task(kit::core::blur(left->note.view().page_id)));
        tasks.push_back(Task(kit::core::blur(left->note.view().source_id)));
    }
    if (left->chooser)
        tasks.push_back(Task(kit::core::blur(left->chooser->input)));
    return Task::batch(std::move(tasks));
}

// The first match in the visiting order wins; the remaining panes are still visited but can't
// replace it.
std::optional<PaneAddress> find_pane_showing(App const& app, Path const& path)
{
    std::optional<PaneAddress> found;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.map.path && settings::same_path(*pane.map.path, path))
            found = address;
    });
    return found;
}

std::optional<PaneAddress> find_pane_showing_note(App const& app, Path const& path)
{
    std::optional<PaneAddress> found;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.note && settings::same_path(pane.note->path, path))
            found = address;
    });
    return found;
}

// Declines when the field should not have the keys: the pane is not the focused one of the active
// tab, a modal is open in the same window, or the pane shows no chooser.
Task focus_pane_field(App const& app, PaneAddress address)
{
    auto const* w = app.window(address.window);
    if (!w)
        return Task::none();
    auto const& active = w->active_tab();
    if (active.id != address.tab || active.focused != address.pane)
        return Task::none();
    if (app.modal && app.modal->window == address.window)
        return Task::none();
    auto const* target = app.pane(address);
    if (!target || !target->shows_chooser())
        return Task::none();
    return kit::core::focus(target->chooser->input);
}

// Selecting the whole text lets the first key typed replace what the field held.
Task focus_field_task(kit::core::Id input)
{
    return Task::batch(Task(kit::core::focus(input)), Task(kit::core::select_all(input)),
        Task(kit::core::scroll_into_view(input, kit::core::Band {})));
}

}
