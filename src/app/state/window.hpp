#pragma once

// The windows, tabs and panes: each window holds tabs in tab-bar order, each tab a
// split layout of panes, each pane one map document with what it may show over it.

#include "app/context_menu/model/items.hpp"
#include "app/command_palette/model/model.hpp"
#include "app/base/pane_address.hpp"
#include "app/state/pane_note.hpp"
#include "kit/core/geometry.hpp"
#include "kit/core/pane_grid.hpp"
#include "mindmap/editor/editor.hpp"
#include "note/doc/editable.hpp"
#include "app/sidebar/model/state.hpp"
#include "library/tagged_lines.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace library::search {
struct TaggedFile;
}

namespace app::todos {
struct ListModel;
}

namespace app::sidebar {
struct TreeModel;
}

namespace app::graph::web {
struct Graph;
}

namespace app {

// Whether a map file lies in a listed notebook, where its name follows its main topic.
bool in_a_notebook(settings::Settings const& settings, std::optional<Path> const& path);
// The name the next save gives a map whose file follows its main topic, one in a listed
// notebook with unsaved changes: its main topic's text as it stands, a rename being
// typed included, made a file name. None for any other map.
std::optional<std::string> topic_name(mindmap::editor::MapEditor const& map, settings::Settings const& settings);

// The buttons of a note card's bar: "Close", "Open", "Open in Split".
enum class NotePanelChoice : std::uint8_t {
    Close = 0,
    Open = 1,
    OpenInSplit = 2,
};

// What a pane shows instead of its document.
struct PaneView {
    enum class Kind : std::uint8_t {
        Todos,
        Graph,
        Tag,
        Settings,
        KeyboardShortcuts,
    };
    Kind kind { Kind::Todos };
    // Of a tag's view.
    std::string tag {};
    // Of the graph's view: its whole state.
    std::shared_ptr<graph::web::Graph> graph {};
    // Of a tag's view: the lines that carried the tag when it was shown.
    std::shared_ptr<std::vector<library::search::TaggedFile> const> files {};

    bool operator==(PaneView const&) const = default;
};

// The measurer every pane's map is laid out with; tests put in their own.
std::shared_ptr<mindmap::layout::Measurer> const& map_measurer();
void set_map_measurer(std::shared_ptr<mindmap::layout::Measurer> measurer);

struct Pane {
    mindmap::editor::MapEditor map;
    // The note shown over the map.
    PaneNote note {};
    // The note is shown as a card over the map, whose name stays the pane's title.
    bool note_panel { false };
    std::optional<command_palette::CommandPalette> chooser {};
    std::optional<PaneView> view {};
    // The Todos view's filters, kept while the pane shows something else.
    std::string todos_filter {};
    std::optional<std::string> todos_tag {};
    std::optional<Path> todos_note {};
    // What the Todos view lists, while the pane shows it: kept across view passes.
    std::shared_ptr<todos::ListModel const> todos_list {};
    // What the user is told about the note shown, until closed: where its text went
    // when its file changed elsewhere, a revert not made. It shows only while that
    // note does, and until a revert is taken or a save made: the note is then its file's text.
    struct NoteNotice {
        std::uint64_t document { 0 };
        std::string text;
        std::uint64_t times_as_file { 0 };
    };
    std::optional<NoteNotice> note_notice {};
    // Made to receive a document being opened; "New Pane" until one is installed.
    bool new_pane { false };
    // The size of the pane's canvas, (0, 0) until laid out.
    kit::core::Size viewport {};
    float scale { 1 };

    explicit Pane(mindmap::editor::MapEditor editor);
    // A map of the file read, or of nothing.
    static Pane of_map(mindmap::Map map, std::optional<Path> path, std::optional<mindmap::editor::FileStamp> known);
    // A fresh map whose main topic is "Start", without a file.
    static Pane blank();
    // The start pane: a blank map under the document chooser.
    static Pane new_start(command_palette::CommandPalette chooser);

    // The note leaves with its view and the card flag; the pane shows its map again.
    std::optional<note::doc::Doc> take_note();
    // Ends a rename and selects the node with the key alone; its id, or none when the
    // map holds no such node.
    std::optional<mindmap::NodeId> select_node(mindmap::NodeKey key);
    // Selects the node with the key alone and moves the camera to it, zooming back to
    // actual size when the map is shown below 0.6.
    void select_and_reveal_node(mindmap::NodeKey key);
    // The map's name as titles show it: the name its next save gives it while that
    // follows its main topic (`topic_name`), else its file name without the extension;
    // "Untitled" without a file.
    std::string map_name(settings::Settings const& settings) const;
    // The title of what the pane shows.
    std::string title(settings::Settings const& settings) const;
    // A note, a view, the New Pane flag or the chooser hides the map.
    bool shows_something_over_map() const;
    // The chooser is what shows: no note, no view, not a New Pane.
    bool shows_chooser() const;
    // The map's notice is about the map, so it shows only where the map does: alone
    // or under a note card.
    bool shows_map_notice() const;
    // Tells the user about the note shown, as the map tells its own: under a note card
    // in the map's notice, else in the note's.
    void tell_about_note(std::string text);
    // The notice shown over the pane's content: the note's own while it shows, else
    // the map's where it shows.
    std::optional<std::string_view> shown_notice() const;
    bool note_has_unsaved_changes() const { return note && note->has_unsaved_changes(); }
    // Nothing would be lost by closing it.
    bool is_clean_for_closing() const;
    // The document shown in place has unsaved changes (the title row's dot).
    bool shown_document_unsaved() const;
};

struct Tab {
    kit::core::PaneGrid<Pane> grid;
    TabId id {};
    PaneId focused {};

    explicit Tab(Pane first);
    // The focused pane; its absence is a broken invariant.
    Pane& focused_pane();
    Pane const& focused_pane() const;
    Pane* pane(PaneId id) { return grid.get(id); }
    Pane const* pane(PaneId id) const { return grid.get(id); }
};

struct Window {
    std::optional<PaneId> hovered_pane {};
    std::optional<TabId> hovered_tab {};
    std::optional<TabId> pressed_tab {};
    sidebar::SidebarState sidebar {};
    // What the sidebar lists under its sections, kept while nothing it lists changed.
    std::shared_ptr<sidebar::TreeModel const> sidebar_rows {};
    // Never empty while the window exists.
    std::vector<Tab> tabs {};
    std::optional<command_palette::CommandPalette> palette {};
    // The open context menu's entries, drawn at the latest right press.
    std::optional<std::vector<context_menu::MenuItem>> context_menu {};
    kit::core::Point right_press {};
    // The row of the open context menu or New menu that the arrow keys lit.
    std::optional<std::size_t> menu_choice {};
    // The widget that held the keyboard when the open menu took it: it has it back when
    // the menu closes. None while the map canvas had the keys.
    std::optional<kit::core::Id> keys_before_menu {};
    // The same for the window's palette.
    std::optional<kit::core::Id> keys_before_palette {};
    std::size_t active { 0 };
    kit::core::Size size {};
    kit::core::Point position {};
    float scale { 1 };
    bool closing { false };
    // "Open this link?" is open over the window: it asks one question at a time.
    bool link_question_open { false };
    bool maximized { false };
    bool maximize_hovered { false };

    Tab const& active_tab() const { return tabs[active]; }
    Tab& active_tab() { return tabs[active]; }
    Tab* tab(TabId id);
    Tab const* tab(TabId id) const;
    std::optional<std::size_t> tab_index(TabId id) const;
    std::size_t pane_count() const;
    // Every pane: tabs in tab-bar order, panes by id.
    void for_each_pane(std::function<void(Tab&, PaneId, Pane&)> const& visit);
    void for_each_pane(std::function<void(Tab const&, PaneId, Pane const&)> const& visit) const;

    // Exactly one pane over all tabs, holding an untitled map without changes and no note.
    bool is_blank() const;
    // A tab holding the pane right after the active one, made active.
    PaneAddress insert_tab(WindowId self, Pane pane);
    void select_tab(std::size_t index);
    void focus_pane(TabId tab, PaneId pane);
    // Removes the pane from its split, or its tab when it was the only one; the last
    // pane of the window is never removed.
    std::optional<Pane> remove_pane(TabId tab, PaneId pane);
    // The next or previous pane of the active tab, in reading order of their regions.
    void cycle_pane(bool forward);
    // The top bar's height: 84 with two or more tabs, else 53.
    float top_bar_height() const { return tabs.size() >= 2 ? 84.0f : 53.0f; }
};

// The pane grid's layout rules of the main view.
inline constexpr float PANE_SPACING = 1;
inline constexpr float PANE_MIN_SIZE = 160;

}
