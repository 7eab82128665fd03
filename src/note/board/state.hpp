#pragma once

#include "kit/core/editor.hpp"
#include "note/board.hpp"
#include "note/board/layout/layout.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The board of a note shown as one: lanes, columns and cards found in the note's
// blocks, rebuilt after every change, and the state of the board's own editors.
// The note's blocks stay the only storage; indexes here are valid until the next
// rebuild, ids (block ids) for as long as their blocks live.
namespace note::board {

enum class ArchiveState : std::uint8_t {
    Heading = 0,
    AfterDivider = 1,
    Missing = 2,
};

struct BoardArchive {
    ArchiveState state { ArchiveState::Missing };
    // AfterDivider: the divider before the Archive heading.
    std::size_t divider { 0 };
    // Unless Missing.
    std::size_t heading { 0 };

    bool operator==(BoardArchive const&) const = default;
};

struct BoardLane {
    bool has_heading { false };
    std::size_t heading { 0 };
    // The heading's block id; 0 without a heading.
    std::uint64_t id { 0 };
    std::size_t start { 0 };
    // After the lane's last non-blank block.
    std::size_t end { 0 };
    std::size_t first_column { 0 };
    std::size_t end_column { 0 };

    bool operator==(BoardLane const&) const = default;
};

struct BoardColumn {
    bool has_heading { false };
    std::size_t heading { 0 };
    // The heading's block id; an untitled column takes its lane's.
    std::uint64_t id { 0 };
    std::size_t lane { 0 };
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::size_t first_card { 0 };
    std::size_t end_card { 0 };

    bool operator==(BoardColumn const&) const = default;
};

struct BoardCard {
    std::size_t start { 0 };
    // After its nested blocks.
    std::size_t end { 0 };
    std::uint64_t id { 0 };
    std::size_t column { 0 };

    bool operator==(BoardCard const&) const = default;
};

// The in-place editor of a card, column or lane title.
struct TitleEdit {
    // Chosen while a new column is being named.
    std::optional<ColumnColor> color;
    std::string text;
    std::string initial_text;
    std::uint64_t id { 0 };
    // The block was inserted for this edit.
    bool is_new { false };
    // The undo entry of that insertion: only while it is the newest may a cancel
    // take it back; after another edit the block is removed by id instead.
    std::optional<std::uint64_t> inserted_entry;
    // A new card's title, saved while it was typed, still opens the next card on Enter.
    bool was_new_card { false };
};

enum class CardPanelMode : std::uint8_t {
    Shown = 0,
    EditingTask = 1,
};

struct CardTask {
    std::uint64_t id { 0 };
    bool checked { false };
    std::string text;

    bool operator==(CardTask const&) const = default;
};

struct CardPanel {
    CardPanelMode mode { CardPanelMode::Shown };
    std::uint64_t editing_task { 0 };
    std::string title;
    std::string new_task;
    std::vector<CardTask> tasks;
    std::uint64_t card { 0 };
    kit::core::editor::Content title_content;
    kit::core::editor::Content details_content;
    // Of the card's block revisions at the last refresh of the texts.
    std::uint64_t hash { 0 };
    // The next refresh keeps the editors (an edit typed in the panel itself).
    bool hold { false };
    // The tasks the details editor's text holds as lines typed there: its next edit
    // writes them again in place, not beside themselves, and the task list leaves them
    // out until the editor shows the note's details again.
    std::vector<std::uint64_t> details_tasks;
};

struct LayoutKey {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks;
    // 255 matches no theme and forces the next rebuild.
    std::uint8_t theme { 255 };
    std::int16_t year { 0 };
    std::uint8_t month { 0 };
    std::uint8_t day { 0 };
    std::uint32_t font_version { 0 };

    bool operator==(LayoutKey const&) const = default;
};

struct Board {
    BoardArchive archive;
    bool show_archived { false };
    std::vector<BoardLane> lanes;
    std::vector<BoardColumn> columns;
    std::vector<BoardCard> cards;
    bool has_lanes { false };
    std::uint8_t lane_level { 0 };
    std::uint8_t column_level { 2 };
    std::optional<TitleEdit> title_edit;
    std::optional<CardPanel> card_panel;
    layout::BoardLayout layout;
    std::vector<std::uint64_t> selection;
    std::set<std::uint64_t> expanded;
    bool all_subtasks_expanded { false };
    std::pair<float, float> scroll { 0, 0 };
    std::pair<float, float> viewport { 0, 0 };
    LayoutKey layout_key;

    // Commands that change what the layout shows without changing blocks.
    void force_rebuild() { layout_key.theme = 255; }
};

}
