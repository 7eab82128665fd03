#pragma once

#include "command/command.hpp"
#include "note/doc/format_code.hpp"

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
    FormatCode format { FormatCode::Text };
    // Text's heading level, 0 for body text.
    std::uint8_t level { 0 };
};

// The rows in menu order.
std::span<SlashCommand const> slash_commands();

}
