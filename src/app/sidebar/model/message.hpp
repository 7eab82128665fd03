#pragma once

#include "app/context_menu/model/target.hpp"
#include "app/sidebar/model/state.hpp"

#include <memory>
#include <string>
#include <variant>

namespace app::sidebar {

// A row's path, shared by the several messages each row carries: a view builds
// thousands of rows, and most of their messages are never sent.
using SharedPath = std::shared_ptr<Path const>;

inline SharedPath share_path(Path const& path)
{
    return std::make_shared<Path const>(path);
}

// What the sidebar's rows publish for their window, carried in a pane message.
struct SidebarMessage {
    // A favourite or recent row was pressed: open it.
    struct Open {
        SharedPath path;
    };
    struct HoverEnter {
        SharedPath path;
        SidebarSection section;
    };
    struct HoverExit {
        SharedPath path;
        SidebarSection section;
    };
    // The pointer entered (true) or left the Recent header.
    struct RecentHover {
        bool hovered;
    };
    // The left button went down on a tree file row.
    struct Press {
        SharedPath path;
    };
    struct ReleaseOnFile {
        SharedPath path;
    };
    struct ReleaseOnFolder {
        SharedPath path;
    };
    // A release anywhere else over the sidebar, or the pointer left it.
    struct DragEnded { };
    // A folder or notebook row was pressed.
    struct ToggleFold {
        SharedPath path;
    };
    // A note's todo toggle was pressed.
    struct ToggleTodos {
        SharedPath path;
    };
    struct ToggleShowAll {
        SharedPath path;
    };
    struct ContextMenu {
        context_menu::ContextMenuTarget::Kind kind;
        SharedPath path;
    };
    // A tree row was double-clicked: edit its name in place.
    struct StartRename {
        SharedPath path;
    };
    struct RenameText {
        std::string text;
    };
    struct RenameSubmit { };
    struct Query {
        std::string text;
    };
    // Enter in the search field: the first hit opens. Escape there: the query goes and
    // the tree is back.
    struct OpenFirstMatch { };
    struct ClearQuery { };
    // The New menu: opened and closed by its button, closed by a press beside it; its
    // rows make a map (kind 0) or a note (kind 1), a board, or open a notebook.
    struct ToggleNewMenu { };
    struct CloseNewMenu { };
    struct NewDocument {
        std::uint8_t kind { 0 };
    };
    struct NewBoard { };
    struct OpenNotebook { };
    // The pointer came over the sidebar (true) or left it.
    struct PointerInside {
        bool inside;
    };
    // A folder opened or closed in this window only.
    struct FolderToggled {
        SharedPath path;
    };
    // The sidebar's edge: pressed, dragged to the pointer's x, let go; or reset to the
    // default width by a double click.
    struct ResizeStarted { };
    struct Resized {
        float x;
    };
    struct ResizeEnded { };
    struct ResetWidth { };

    std::variant<Open, HoverEnter, HoverExit, RecentHover, Press, ReleaseOnFile, ReleaseOnFolder, DragEnded, ToggleFold,
        ToggleTodos, ToggleShowAll, ContextMenu, StartRename, RenameText, RenameSubmit, Query, OpenFirstMatch, ClearQuery, ToggleNewMenu, CloseNewMenu, NewDocument,
        NewBoard, OpenNotebook, PointerInside, FolderToggled, ResizeStarted, Resized, ResizeEnded, ResetWidth>
        value;
};

}
