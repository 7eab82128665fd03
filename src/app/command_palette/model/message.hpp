#pragma once

// What changes a palette: typing, moving the selection, the wheel, choosing a row and
// closing. Each travels with the address of the pane it was sent from.

#include "app/command_palette/model/model.hpp"

#include <cstdint>
#include <string>

namespace app::command_palette {

struct PaletteMessage {
    enum class Tag : std::uint8_t {
        QueryChanged = 0,
        SelectPrevious = 1,
        SelectNext = 2,
        Submit = 3,
        SubmitRow = 4,
        TypeText = 5,
        Scrolled = 6,
        Close = 7,
    };
    Tag tag { Tag::Submit };
    // QueryChanged and TypeText.
    std::string text {};
    // SubmitRow.
    std::size_t row { 0 };
    // Scrolled.
    WheelMovement wheel {};

    static PaletteMessage of(Tag tag) { return { tag, {}, 0, {} }; }
    static PaletteMessage query(std::string text) { return { Tag::QueryChanged, std::move(text), 0, {} }; }
    static PaletteMessage typed(std::string text) { return { Tag::TypeText, std::move(text), 0, {} }; }
    static PaletteMessage submit_row(std::size_t row) { return { Tag::SubmitRow, {}, row, {} }; }
    static PaletteMessage scrolled(WheelMovement wheel) { return { Tag::Scrolled, {}, 0, wheel }; }
};

}
