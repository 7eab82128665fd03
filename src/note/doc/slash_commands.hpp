#pragma once

#include "command/command.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace note::doc {

// One row of the slash-command menu: the command whose shortcut it shows, what the
// menu filters by, what it shows, and the formatting code it sends.
struct SlashCommand {
    std::optional<command::Kind> command;
    std::string_view title;
    std::string_view keywords;
    // A glyph text, or else the icon font's variant number.
    std::string_view glyph;
    std::optional<std::uint8_t> icon;
    // kind | level << 8.
    std::uint16_t code { 0 };

    std::uint8_t kind() const { return static_cast<std::uint8_t>(code & 0xFF); }
    std::uint8_t level() const { return static_cast<std::uint8_t>(code >> 8); }
};

// The rows in menu order.
std::span<SlashCommand const> slash_commands();

}
