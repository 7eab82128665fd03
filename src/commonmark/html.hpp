#pragma once

// HTML for a stream of events. The writer copies what it needs from each event, so a caller
// may rewrite the stream (drop, replace or add events with texts of its own) on the way.

#include "commonmark/commonmark.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace commonmark::html {

// Whether blocks carry their text direction: a page for people marks each with
// dir="auto", so a browser lays out a right-to-left paragraph, item or cell from the
// right, as the note page does; CommonMark's own output has no such attribute.
enum class BlockDirection {
    Unmarked,
    Auto,
};

class Writer {
public:
    explicit Writer(BlockDirection = BlockDirection::Unmarked);
    ~Writer();
    Writer(Writer&&) noexcept;
    Writer& operator=(Writer&&) noexcept;

    void write(Event const&);
    // The HTML written so far, with the footnote section (when any footnote was referred to).
    std::string finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Parses `markdown` and renders it in one call.
std::string render(std::string_view markdown, Options options = {});

// Writes `text` with &, <, > and " replaced by their references.
void escape(std::string& out, std::string_view text);

} // namespace commonmark::html
