#pragma once

#include "base/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// keymap.json: the user's bindings over the defaults, as a person writes them
// (comments and trailing commas allowed) and as the program writes them back.
namespace keymap::file {

inline constexpr std::string_view FILE_NAME = "keymap.json";

// One binding as written: keys text and action name, or no action for null.
struct Entry {
    std::string keys;
    std::optional<std::string> action;

    bool operator==(Entry const&) const = default;
};

// One element of the file's top-level array, kept exactly as written.
struct Section {
    std::optional<std::string> context;
    std::vector<Entry> bindings;

    bool operator==(Section const&) const = default;
};

// Why a keymap text could not be read: the reader's message with its line and
// column, which the Keyboard Shortcuts window lists, and the same said to the user
// who meets it at start ("gives the shortcut “ctrl-k” 5 at line 3, where the name of
// a command belongs"), to follow the file's name.
struct ReadError {
    std::string message;
    std::string said;
};

// The sections of a keymap text, or why they could not be read.
base::Result<std::vector<Section>, ReadError> read_sections(std::string_view text);

// The complete file text: the fixed header, the sections as indented JSON, a line feed.
std::string write_text(std::vector<Section> const& sections);

// Seven comment lines that begin every file the program writes.
extern std::string_view const HEADER;
// What is written when the user asks to edit a file that does not exist yet; it
// reads as no sections.
extern std::string_view const STARTER_TEXT;

// What stands at the file's place. A file that exists but cannot be read, or is
// not UTF-8, is not the same as no file: the program must not write over it.
struct Found {
    enum class State : std::uint8_t { Missing, Text, Unreadable };
    State state { State::Missing };
    // The text, or why it could not be read.
    std::string text;

    static Found missing() { return {}; }
    static Found of_text(std::string text) { return { State::Text, std::move(text) }; }
    static Found unreadable(std::string why) { return { State::Unreadable, std::move(why) }; }
};
Found read_from_disk(std::filesystem::path const& path);

}
