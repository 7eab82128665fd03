/*
 * Finds windows and panes in the application's state, walks over them, opens new windows and
 * starts the saving of settings. Panes are named by addresses made of window, tab and pane ids,
 * and each lookup resolves the address anew from the `windows` map, so one kept past a close gives
 * null instead of a dangling pointer. Opening a window and saving return tasks, which do nothing
 * until the caller hands them on.
 */
#include "app/state/app.hpp"

#include "app/base/msg/window_opened.hpp"

#include <algorithm>

namespace app {

// Hashes the normalised spelling, so `a/./b.md` and `a/x/../b.md` both hash as `a/b.md`. The disk
// is not asked, so a symbolic link and its target hash apart.
std::size_t PathHash::operator()(Path const& path) const
{
    return std::hash<std::string>()(path.lexically_normal().string());
}

std::optional<PaneAddress> App::focused_pane(WindowId id) const
{
    auto const* w = window(id);
    if (!w)
        return std::nullopt;
    auto const& tab = w->active_tab();
    return PaneAddress { id, tab.id, tab.focused };
}

std::optional<WindowId> App::window_to_raise() const
{
    // The remembered id can outlive its window, so it counts only while the map still has it.
    if (last_focused_window && windows.contains(*last_focused_window))
        return last_focused_window;
    if (windows.empty())
        return std::nullopt;
    return windows.begin()->first;
}

Window* App::window(WindowId id)
{
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

Window const* App::window(WindowId id) const
{
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

Pane const* App::pane(PaneAddress address) const
{
    auto const* w = window(address.window);
    if (!w)
        return nullptr;
    auto const* tab = w->tab(address.tab);
    return tab ? tab->pane(address.pane) : nullptr;
}

Pane* App::pane(PaneAddress address)
{
    // Casting const away is sound because this overload runs only on an App that is not const.
    return const_cast<Pane*>(std::as_const(*this).pane(address));
}

// The visitor must not erase the window being visited: the loop still stands on its map entry.
void App::for_each_pane(std::function<void(PaneAddress, Pane&)> const& visit)
{
    for (auto& [id, w] : windows)
        w.for_each_pane([&](Tab& tab, PaneId pane_id, Pane& pane) { visit({ id, tab.id, pane_id }, pane); });
}

void App::for_each_pane(std::function<void(PaneAddress, Pane const&)> const& visit) const
{
    for (auto const& [id, w] : windows)
        w.for_each_pane([&](Tab const& tab, PaneId pane_id, Pane const& pane) { visit({ id, tab.id, pane_id }, pane); });
}

void App::for_each_note(std::function<void(PaneAddress, Pane const&)> const& visit) const
{
    // Panes sharing a note hold the same Doc, so its address identifies it; two separate Docs of
    // one file are both visited.
    std::vector<note::doc::Doc const*> visited;
    for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!pane.note || std::ranges::find(visited, &*pane.note) != visited.end())
            return;
        visited.push_back(&*pane.note);
        visit(address, pane);
    });
}

std::pair<PaneAddress, Task> App::open_window(Pane pane, WindowPlacement placement, kit::core::Size size)
{
    kit::core::WindowSettings settings;
    settings.size = size;
    settings.position = placement == WindowPlacement::Centred ? kit::core::WindowPosition::Centered : kit::core::WindowPosition::System;
    // The view draws the caption and its buttons itself, and a close request reaches
    // the application, which closes the window once nothing would be lost.
    settings.decorations = false;
    auto [id, open] = kit::core::window::open(settings);
    Window made;
    made.tabs.emplace_back(std::move(pane));
    made.size = size;
    // Borrows the last focused window's scale until the new window's own is reported.
    auto const* last = last_focused_window ? window(*last_focused_window) : nullptr;
    made.scale = last ? last->scale : 1.0f;
    PaneAddress address { id, made.tabs.front().id, PaneId { 0 } };
    // The window is in the map before its task runs, so the handler of WindowOpened finds it.
    windows.insert_or_assign(id, std::move(made));
    return { address, std::move(open).map([](WindowId w) { return Message(msg::WindowOpened { w }); }) };
}

Task App::save_settings() const
{
    // The job is prepared here, before the blocking work starts, so that work never reads the App.
    auto job = std::make_shared<settings::SaveJob>(settings::begin_save(settings, config_dir));
    // A failed write is dropped: the settings stay in memory and go out with the next change.
    return Task::from_node({ kit::core::task::Blocking { [job]() -> std::optional<kit::core::AnyMessage> {
                                                            (void)settings::save(std::move(*job));
                                                            return std::nullopt;
                                                        },
        std::nullopt } });
}

}
