#pragma once

// The windows, tabs and panes as the application core reads them. A pane holds the
// place of its document until the documents themselves come: which file it shows,
// whether that has unsaved changes, and whether it still shows the document chooser
// of a start pane.

#include "app/pane_address.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Pane {
    PaneId id {};
    // A start pane: a fresh "Start" map under the document chooser.
    bool chooser { false };
    // Marked "New Pane" by a split that has not been given a document yet.
    bool new_pane { false };
    // The map's file; none for an untitled map.
    std::optional<Path> map_path {};
    bool map_changed { false };
    // The note shown over the map, and whether it has unsaved changes.
    std::optional<Path> note_path {};
    bool note_changed { false };
    // Names the document the pane holds, so a late result can tell it is still there.
    std::uint64_t document { 0 };

    static Pane new_start(PaneId id);
    // "Tovra" over the chooser, else the note's or the map's name.
    std::string title() const;
    bool has_unsaved_changes() const { return map_changed || note_changed; }
};

struct Tab {
    TabId id {};
    PaneId focused {};
    std::map<PaneId, Pane> panes {};
};

struct Window {
    std::vector<Tab> tabs {};
    std::size_t active_tab { 0 };
    bool maximized { false };
    bool maximize_hovered { false };
    std::optional<PaneId> hovered_pane {};
    std::optional<TabId> pressed_tab {};
    bool closing { false };

    Tab const& active() const { return tabs[active_tab]; }
    Tab& active() { return tabs[active_tab]; }
    // Exactly one pane over all tabs, holding an untitled map without changes.
    bool is_blank() const;
};

// The name of a map file or note: its file name without the last extension,
// "Untitled" without a path.
std::string document_name(std::optional<Path> const& path);

std::uint64_t next_document_id();

}
