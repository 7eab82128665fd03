/*
 * Moves the lit row of a window's open context menu, or of the sidebar's new menu when there is no
 * context menu, and chooses that row on Enter. menu_key marks the rows that can be chosen,
 * moved_choice picks the next one from those marks, and the window's menu_choice keeps it for the
 * next key. An empty result leaves the key to the caller, while a task, even one that does
 * nothing, means the menu used it up.
 */
#include "app/keys/menu_keys.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/pane.hpp"
#include "app/context_menu/menu_view.hpp"
#include "app/sidebar/new_menu.hpp"
#include "mindmap/editor/message.hpp"

namespace app::keys {

namespace {

using kit::core::keyboard::Named;

// The row lit after the key, or none when the key moves nothing.
std::optional<std::size_t> moved_choice(std::vector<bool> const& choosable, std::optional<std::size_t> lit, kit::core::keyboard::Key const& key)
{
    auto const first = std::find(choosable.begin(), choosable.end(), true);
    if (first == choosable.end())
        return std::nullopt;
    auto const last = std::find(choosable.rbegin(), choosable.rend(), true);
    std::size_t const first_row = first - choosable.begin();
    // Turns the distance from the back into an index: for no, yes, yes, no the reverse search
    // stops at distance 1, giving 4 - 1 - 1 = 2.
    std::size_t const last_row = choosable.size() - 1 - (last - choosable.rbegin());
    if (key.is(Named::Home) || (key.is(Named::ArrowDown) && !lit))
        return first_row;
    if (key.is(Named::End) || (key.is(Named::ArrowUp) && !lit))
        return last_row;
    if (key.is(Named::ArrowDown)) {
        for (std::size_t row = *lit + 1; row < choosable.size(); ++row)
            if (choosable[row])
                return row;
        return lit;
    }
    if (key.is(Named::ArrowUp)) {
        // The comparison comes before the decrement, so from row 2 the body sees 1, then 0, and
        // never a wrapped unsigned index.
        for (std::size_t row = *lit; row-- > 0;)
            if (choosable[row])
                return row;
        return lit;
    }
    return std::nullopt;
}

// Enter on a lit row sends what a click on it sends.
Task choose(PaneAddress address, Window const& window, std::size_t row)
{
    // Same precedence as in menu_key, so the row counts in the menu its marks came from.
    if (window.context_menu)
        return Task::done(Message(msg::MenuActionChosen { (*window.context_menu)[row].id }));
    auto sidebar = std::make_shared<sidebar::SidebarMessage const>(sidebar::new_menu_rows()[row].message);
    return Task::done(Message(msg::Pane::of(address, { PaneEvent::Sidebar { std::move(sidebar) } })));
}

}

std::optional<Task> menu_key(App& app, PaneAddress address, kit::core::keyboard::Key const& key)
{
    auto* window = app.window(address.window);
    if (!window || (!window->context_menu && !window->sidebar.new_menu_open))
        return std::nullopt;
    // A row lit in a menu open before.
    if (window->menu_choice && *window->menu_choice >= (window->context_menu ? window->context_menu->size() : sidebar::new_menu_rows().size()))
        window->menu_choice.reset();
    std::vector<bool> choosable;
    if (window->context_menu) {
        for (auto const& item : *window->context_menu)
            choosable.push_back(context_menu::is_choosable(item));
    } else {
        choosable.assign(sidebar::new_menu_rows().size(), true);
    }
    if (key.is(Named::Enter)) {
        auto const lit = window->menu_choice;
        if (!lit || *lit >= choosable.size() || !choosable[*lit])
            return Task::none();
        return choose(address, *window, *lit);
    }
    if (auto moved = moved_choice(choosable, window->menu_choice, key))
        window->menu_choice = moved;
    return Task::none();
}

}
