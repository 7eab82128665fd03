#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace app::todos {

// A line of a note that carries a tag, as the Tags view lists it.
struct TaggedPlace {
    std::shared_ptr<std::string const> tag;
    std::uint32_t line { 0 };
    std::size_t start { 0 };
    std::size_t end { 0 };
};

// What the Todos and Tags panes and the sidebar's Todos and Tags sections publish.
struct TodosMessage {
    struct ToggleTodosSection { };
    struct ToggleTagsSection { };
    // The Completed header of the Todos view.
    struct ToggleCompleted { };
    // The focused pane shows the Todos view.
    struct ShowTodos { };
    // The focused pane shows the view of one tag.
    struct ShowTag {
        std::string tag;
    };
    // A todo's checkbox: its note, its mark offset and ordinal, and the new state.
    struct SetChecked {
        std::filesystem::path note;
        std::size_t mark { 0 };
        std::size_t index { 0 };
        bool checked { false };
    };
    // Opens a note, at one of its todos when given.
    struct OpenNote {
        std::filesystem::path note;
        std::optional<std::size_t> index;
    };
    // The Todos view's filters: the field's text, the tag chip, the note pick list.
    struct FilterChanged {
        std::string text;
    };
    struct TagChipPressed {
        std::optional<std::string> tag;
    };
    struct NoteFilterChanged {
        std::optional<std::filesystem::path> note;
    };
    // Opens a document of the Tags view, at a tagged line when given.
    struct OpenLocation {
        std::filesystem::path note;
        std::optional<TaggedPlace> place;
    };

    std::variant<ToggleTodosSection, ToggleTagsSection, ToggleCompleted, ShowTodos, ShowTag, SetChecked, OpenNote, FilterChanged,
        TagChipPressed, NoteFilterChanged, OpenLocation>
        value;
};

}
