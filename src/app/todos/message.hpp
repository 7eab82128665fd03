#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace app::todos {

// What the Todos and Tags panes and the sidebar's Todos and Tags sections publish.
struct TodosMessage {
    struct ToggleTodosSection { };
    struct ToggleTagsSection { };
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

    std::variant<ToggleTodosSection, ToggleTagsSection, ShowTodos, ShowTag, SetChecked, OpenNote> value;
};

}
