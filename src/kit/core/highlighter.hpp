#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit::core::editor {

// A styled byte range of one line; what the style means is the highlighter's, and the
// editor's format function turns it into a colour and a font.
struct Highlight {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::uint8_t style { 0 };

    bool operator==(Highlight const&) const = default;
};

// Colours a text editor's lines in order. The editor highlights from `current_line` up
// to the last line it shows, each time it draws, and tells it where edits begin.
class Highlighter {
public:
    virtual ~Highlighter() = default;
    // The next line `highlight_line` will be given.
    virtual std::size_t current_line() const = 0;
    // The ranges of the next line; moves `current_line` on by one.
    virtual std::vector<Highlight> highlight_line(std::string_view line) = 0;
    // After an edit whose topmost changed line is `line`: highlighting resumes there.
    virtual void change_line(std::size_t line) = 0;
    // The editor's highlighter settings changed: everything is highlighted again.
    virtual void update(std::uint64_t settings) = 0;
};

}
