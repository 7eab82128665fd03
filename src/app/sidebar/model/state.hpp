#pragma once

#include "app/base/pane_address.hpp"
#include "base/paths.hpp"
#include "kit/core/id.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace app::sidebar {

using Path = std::filesystem::path;
using app::PaneAddress;
using Instant = std::chrono::steady_clock::time_point;

// The list a row belongs to, so a document listed twice lights up only where the
// pointer is.
enum class SidebarSection : std::uint8_t {
    Favorites = 0,
    Recent = 1,
    Tree = 2,
};

struct HoveredRow {
    Path path;
    SidebarSection section { SidebarSection::Tree };
};

struct PressedRow {
    Path path;
    // Set once the pointer entered another row while the button was held.
    bool dragging { false };
};

// The entry whose name is being edited in its row.
struct Rename {
    Path path;
    std::string text;
    std::optional<kit::core::Id> field;
    // The field was focused, or never asks for the keyboard (the name of a document
    // just made); one for an entry that is not in the tree yet waits for the notebook
    // read that lists it.
    bool shown { true };
    // The pane whose note gets the keyboard back when the rename ends.
    std::optional<PaneAddress> back_to {};
};

// What a fold animation folds: the Todos section, the Tags section, a folder,
// notebook or note's todo list, or the show-all of a note's todos.
enum class FoldKind : std::uint8_t {
    Todos = 0,
    Tags = 1,
    Entry = 2,
    ShowAll = 3,
    Expanded = 4,
};

struct FoldKey {
    FoldKind kind { FoldKind::Todos };
    Path path {};

    static FoldKey todos() { return { FoldKind::Todos, {} }; }
    static FoldKey tags() { return { FoldKind::Tags, {} }; }
    static FoldKey entry(Path path) { return { FoldKind::Entry, std::move(path) }; }
    static FoldKey show_all(Path path) { return { FoldKind::ShowAll, std::move(path) }; }
    static FoldKey expanded(Path path) { return { FoldKind::Expanded, std::move(path) }; }
};

struct FoldKeyLess {
    bool operator()(FoldKey const& a, FoldKey const& b) const
    {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return base::paths::compare(a.path, b.path) < 0;
    }
};

struct FoldAnimation {
    Instant start {};
    float from { 0 };
    float to { 1 };
    float current { 0 };
};

// How long every fold of the sidebar runs, with a cubic ease-out.
inline constexpr std::chrono::milliseconds FOLD_DURATION { 220 };

// The fraction of a fold or list animation `elapsed` after its start.
float eased_fraction(float from, float to, std::chrono::steady_clock::duration elapsed);

// The sidebar state of one window.
struct SidebarState {
    // The search field above the sidebar, and what it holds.
    kit::core::Id search_field = kit::core::Id::unique();
    std::string query;
    // The scrolling list below the field: the tree, or the results of the query.
    kit::core::Id list = kit::core::Id::unique();
    std::optional<Rename> rename;
    std::optional<HoveredRow> hovered;
    // The row a context menu was opened on, lit while that menu is open.
    std::optional<HoveredRow> menu_row;
    bool recent_hovered { false };
    std::optional<PressedRow> pressed;
    // Notes whose todo lists show all their open todos.
    std::set<Path, base::paths::Less> show_all;
    std::map<FoldKey, FoldAnimation, FoldKeyLess> folds;
    // The small menu of new documents above the bottom bar's New button.
    bool new_menu_open { false };
    bool pointer_inside { false };
    // The sidebar's edge is being dragged.
    bool resizing { false };
    // Folders opened in this window only, beside the folds every window shares.
    std::set<Path, base::paths::Less> expanded;

    // The open fraction of a running fold, or none at rest.
    std::optional<float> fold_fraction(FoldKey const& key) const;
    // The fraction to draw: the running fold's, else 1 when open and 0 when folded.
    float progress(FoldKey const& key, bool open) const;
    // Runs the fold toward `target` (1 open, 0 folded) from where it stands, or from
    // the other end when none runs.
    void start_fold(FoldKey key, float target, Instant now);
    // Moves every fold on to `now` and drops the ones that reached their target.
    void advance(Instant now);

    bool is_hovered(Path const& path, SidebarSection section) const;
    bool is_renaming(Path const& path) const;
};

}
