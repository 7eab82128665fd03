#pragma once

#include "app/indexes/todo_index.hpp"
#include "app/indexes/library_model.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/sidebar/model/recent_list.hpp"
#include "app/sidebar/model/rules.hpp"
#include "app/sidebar/model/todo_groups.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "app/todos/model/message.hpp"
#include "kit/core/message.hpp"
#include "settings/settings.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::sidebar {

// What the main window view hands to the sidebar view and its row builders. The rows
// publish `SidebarMessage` and `todos::TodosMessage` values as they are; whoever
// places the sidebar wraps them for its window.
struct SidebarContext {
    SidebarContext(SidebarState const& state, settings::Settings const& settings, RecentList const& recent,
        std::vector<TodoGroup> const& todo_groups, indexes::TodoIndex const& todos)
        : state(state)
        , settings(settings)
        , recent(recent)
        , todo_groups(todo_groups)
        , todos(todos)
    {
    }

    SidebarState const& state;
    settings::Settings const& settings;
    RecentList const& recent;
    std::vector<TodoGroup> const& todo_groups;
    indexes::TodoIndex const& todos;
    // The copy `state` names when the view made one; the rows, made after the view
    // returns, share it so that it outlives the view.
    std::shared_ptr<SidebarState const> state_copy {};
    // Documents with unsaved changes, in path order.
    UnsavedDocuments unsaved {};
    // Maps that did not read, with their files' times then.
    indexes::PathMap<library::Time> const* unreadable { nullptr };
    indexes::LibraryModel const* library { nullptr };
    // The rows under the sections as the window keeps them; without them the view makes
    // its own.
    std::shared_ptr<TreeModel const> rows {};
    // The document of the window's focused pane, and the folder that holds it.
    std::optional<Path> active {};
    std::optional<Path> active_folder {};
    // The tag the focused pane's Tag view shows.
    std::optional<std::string> shown_tag {};
    bool shows_todos { false };

    void set_active(std::optional<Path> path)
    {
        active = std::move(path);
        active_folder = active && active->has_parent_path() ? std::optional(active->parent_path()) : std::nullopt;
    }
    bool is_active(Path const& path) const { return active && base::paths::same(*active, path); }
    bool is_unsaved(Path const& path) const;
    // The file did not read as a map and has not changed since.
    bool is_unreadable(library::TreeEntry::File const& entry) const;
    bool is_board(Path const& path) const { return todos.is_board(path); }
};

inline kit::core::AnyMessage publish(SidebarMessage message)
{
    return kit::core::AnyMessage(std::move(message));
}

inline kit::core::AnyMessage publish(todos::TodosMessage message)
{
    return kit::core::AnyMessage(std::move(message));
}

}
