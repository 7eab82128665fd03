#pragma once

// Everything that happens to a map pane, as one message: commands, canvas
// events, the rename, find and picker inputs, arrow keys, the wheel, pasted
// text, save answers and loaded note previews.

#include "command/command.hpp"
#include "graph_event/event.hpp"
#include "mindmap/editor/canvas_event.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/map_find.hpp"
#include "mindmap/editor/picker.hpp"
#include "mindmap/file.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace mindmap::editor {

// A save that went through: where the map now is and which revision it holds.
struct SavedMap {
    Path path;
    // Set when the file had been changed elsewhere: that file, left alone
    // while the map went to `path` beside it.
    std::optional<Path> second_path;
    FileStamp known;
    std::uint64_t revision { 0 };
};

struct MapMessage {
    struct Command {
        command::Command command;
    };
    struct Canvas {
        MapCanvasEvent event;
    };
    struct StartRenameWithText {
        std::string text;
    };
    struct RenameText {
        std::string text;
    };
    struct CommitRename { };
    struct CancelRename { };
    struct Navigate {
        command::Direction direction;
    };
    struct ClearSelection { };
    struct WheelZoom {
        float x { 0 }; // the cursor in the canvas
        float y { 0 };
        float delta { 0 };
    };
    struct Paste {
        std::optional<std::string> text;
    };
    // Text of several lines pasted into the name field: the field's text then, and
    // the selection (byte offsets) the paste replaces.
    struct PasteIntoName {
        std::string text;
        std::string field {};
        std::size_t from { 0 };
        std::size_t to { 0 };
    };
    struct FileResult {
        std::uint64_t document_id { 0 };
        SaveAnswer answer;
        // What a failure shows above its text in the pane: the save's own headline.
        std::string_view title { SAVE_FAILED };
    };
    struct DismissNotice { };
    struct Picker {
        PickerEvent event;
    };
    struct PickerKey {
        mindmap::editor::PickerKey key;
    };
    struct Find {
        FindEvent event;
    };
    struct NotePreviewLoaded {
        NodeId node;
        std::shared_ptr<NotePreview const> preview;
    };
    // An event of the graph canvas of a pane that shows the graph of links.
    struct Graph {
        graph_event::GraphEvent event;
    };

    std::variant<Command, Canvas, StartRenameWithText, RenameText, CommitRename, CancelRename, Navigate, ClearSelection,
        WheelZoom, Paste, PasteIntoName, FileResult, DismissNotice, Picker, PickerKey, Find, NotePreviewLoaded, Graph>
        value;
};

// The text shown when a save went beside a file changed elsewhere, with the
// two files' display names.
std::string two_texts(std::optional<Path> const& first, std::optional<Path> const& second);

}
