#pragma once

// The in-map pickers, "Connect to a node…" and "Link to a note…": a filtered
// list of candidates and the node the choice applies to.

#include "fuzzy/fuzzy.hpp"
#include "kit/core/id.hpp"
#include "mindmap/mindmap.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace mindmap::editor {

struct MapPicker {
    enum class Kind : std::uint8_t { Connect, LinkNote };

    // The query, the rows shown, the candidates and the highlighted row.
    fuzzy::FilterList list;
    Kind kind { Kind::Connect };
    // Connect: each candidate's node and its parent's text, for display.
    std::vector<NodeId> nodes;
    std::vector<std::string> parent_texts;
    // LinkNote: each candidate's link text.
    std::shared_ptr<std::vector<std::string> const> links;
    kit::core::Id input { kit::core::Id::unique() }; // fresh for every picker opened
    NodeId source { 0 };
};

struct PickerEvent {
    struct Query {
        std::string text;
    };
    struct ChooseHighlighted { };
    struct ChooseRow {
        std::size_t row { 0 };
    };
    std::variant<Query, ChooseHighlighted, ChooseRow> value;
};

// Escape closes the picker; Other is a press outside it, which closes it too.
enum class PickerKey : std::uint8_t { Up, Down, Enter, Escape, Other };

}
