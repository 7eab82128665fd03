// Focus: which tab and pane of a window commands act on, finding the pane that shows
// a map, and the keyboard focus of the chooser's and the palette's fields.

#include "app/state/app.hpp"
#include "app/split/split.hpp"

namespace app {

Task App::focus_pane(PaneAddress address)
{
    if (auto* w = window(address.window))
        w->focus_pane(address.tab, address.pane);
    return kit::core::window::gain_focus(address.window);
}

Task App::keyboard_to_note(std::optional<PaneAddress> address)
{
    auto const* target = address ? pane(*address) : nullptr;
    if (!target || !target->note)
        return Task::none();
    auto const& note = *target->note;
    return Task(kit::core::focus(note.mode.is_source() ? note.source_id : note.page_id));
}

Task App::keyboard_to_front(WindowId id)
{
    auto const address = focused_pane(id);
    if (!address)
        return Task::none();
    if (auto const* front = pane(*address); front && front->shows_chooser())
        return focus_pane_field(*address);
    return keyboard_to_note(address);
}

std::vector<PaneAddress> App::focused_panes() const
{
    std::vector<PaneAddress> out;
    for (auto const& [id, w] : windows)
        if (auto address = focused_pane(id))
            out.push_back(*address);
    return out;
}

Task App::keyboard_follows_focus(std::vector<PaneAddress> const& before)
{
    std::vector<Task> tasks;
    for (auto const& was : before) {
        auto const now = focused_pane(was.window);
        if (!now || *now == was)
            continue;
        auto const* front = pane(*now);
        if (front && front->shows_chooser())
            tasks.push_back(focus_pane_field(*now));
        else if (front && front->note)
            tasks.push_back(keyboard_to_note(now));
        else
            tasks.push_back(Task(kit::core::unfocus()));
    }
    return Task::batch(std::move(tasks));
}

Task App::keyboard_leaves_pane(PaneAddress address)
{
    auto const* left = pane(address);
    if (!left)
        return Task::none();
    std::vector<Task> tasks;
    if (left->note) {
        tasks.push_back(Task(kit::core::blur(left->note->page_id)));
        tasks.push_back(Task(kit::core::blur(left->note->source_id)));
    }
    if (left->chooser)
        tasks.push_back(Task(kit::core::blur(left->chooser->input)));
    return Task::batch(std::move(tasks));
}

std::optional<PaneAddress> App::find_pane_showing(Path const& path) const
{
    std::optional<PaneAddress> found;
    for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.map.path && settings::same_path(*pane.map.path, path))
            found = address;
    });
    return found;
}

Task App::focus_pane_field(PaneAddress address)
{
    auto const* w = window(address.window);
    if (!w)
        return Task::none();
    auto const& active = w->active_tab();
    if (active.id != address.tab || active.focused != address.pane)
        return Task::none();
    if (modal && modal->window == address.window)
        return Task::none();
    auto const* target = pane(address);
    if (!target || !target->shows_chooser())
        return Task::none();
    return kit::core::focus(target->chooser->input);
}

namespace split {

Task focus_field_task(kit::core::Id input)
{
    return Task::batch(Task(kit::core::focus(input)), Task(kit::core::select_all(input)),
        Task(kit::core::scroll_into_view(input, kit::core::Band {})));
}

}

}
