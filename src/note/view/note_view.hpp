#pragma once

#include "kit/element.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace note::doc {
struct Doc;
struct DocView;
}

// The view of a note pane: the page or the source editor in a scroller, the notes
// and maps that link here, the view switch, and the pane's popups. It reads the
// pane's note through the pane's view and changes neither; every control publishes
// a `note::NoteMessage`, which the caller routes back to the pane's `Doc::update`.
namespace note::view {

using settings::NoteFont;

struct Backlink {
    enum class Kind : std::uint8_t {
        Note = 0,
        MapNode = 1,
    };
    Kind kind { Kind::Note };
    // The linking node's id, for a map node.
    std::uint64_t node { 0 };
    std::string path;
    // Shown after the name when another row has the same name; empty otherwise.
    std::string folder {};
};

// The name a row of the backlinks shows: the file name without its extension,
// "Untitled" when the path has none.
std::string backlink_name(std::string const& path);

struct NoteViewArgs {
    // The documents linking to this note, empty when there are none.
    std::span<Backlink const> backlinks {};
    // The negations of the settings that hide the format toolbar and the minimap.
    bool show_toolbar { true };
    bool show_minimap { true };
    // Whether the pane takes the window's keys: only then is its toolbar drawn active.
    bool focused { true };
    // The window's value the board canvas receives.
    float board_param { 0 };
    NoteFont font { NoteFont::Sans };
};

kit::Element view_note(doc::Doc const& doc, doc::DocView const& view, NoteViewArgs const& args);

}
