#pragma once

#include "note/doc.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The header of "key: value" lines between two "---" fences that may open a
// note. It is read and rewritten line by line, not as YAML, so every line the
// program does not touch stays as the user wrote it.
namespace note::front_matter {

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

struct ColorEntry {
    std::string key;
    std::string color;

    bool operator==(ColorEntry const&) const = default;
};

// The header text between the fences of a front-matter block, or none.
std::optional<std::string_view> split(std::string_view block_text);
// Key and value of one line, trimmed; a quoted key keeps its quotes.
std::optional<KeyValue> parse_line(std::string_view line);
// One pair of matching quotes removed, if the text has them.
std::string_view unquote(std::string_view text);
std::optional<std::string> view(std::string_view header);
std::vector<ColorEntry> colors(std::string_view header);
std::vector<std::string> lines(std::string_view header);
// The index of the first key line for `key`, counting every line, skipped ones too.
std::optional<std::size_t> key_line(std::vector<std::string> const& lines, std::string_view key);

// A pull reader over the entries of the "colors" map.
struct ColorCursor {
    std::string_view header;
    // Start of the next line to read; npos once the last line was read.
    std::size_t at { 0 };
    std::size_t skip { 0 };
    bool finished { false };
};
// A cursor over the header whose first entries come after line `colors_line`.
ColorCursor color_cursor(std::string_view header, std::size_t colors_line);
std::optional<ColorEntry> next_color(ColorCursor& cursor);

// Whether an entry key read from the map names `key`. Keys holding a double
// quote are stored with single quotes in its place, so that form matches too.
bool key_matches(std::string_view stored, std::string_view key);

// The header with the colour entry of `key` set, replaced or (without a colour) removed.
std::string set_color(std::string_view header, std::string_view key, std::optional<std::string_view> color);

// Puts a new header into the model: replaces the front-matter block (keeping its
// id and memo), inserts one, or removes it when the header is blank.
void replace_block(doc::DocModel& model, std::string_view header);

}
