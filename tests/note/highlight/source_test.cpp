/*
 * Checks how Markdown source is coloured line by line. style_line looks at one line by itself,
 * while MarkdownHighlighter carries a state from each line to the next, so that lines in a fence
 * are coloured as code and Markdown styling resumes after it. The helpers turn the returned byte
 * ranges into pieces of text with a style number, and text without a style gives no piece. Lines
 * have to be fed in order from the top or, after an edit, from the line that current_line names.
 */
#include "note/highlight/source.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using note::highlight::MarkdownHighlighter;
using note::highlight::SourceStyle;
using note::highlight::TokenKind;

// These have to agree with what style_number returns. Token kinds of code share the same byte, so
// both sorts can be compared in one list of pieces.
constexpr std::uint8_t MARKER = 10;
constexpr std::uint8_t BOLD = 11;
constexpr std::uint8_t ITALIC = 12;
constexpr std::uint8_t BOLD_ITALIC = 13;
constexpr std::uint8_t INLINE_CODE = 14;
constexpr std::uint8_t LINK = 15;
constexpr std::uint8_t STRUCK = 16;

constexpr std::uint8_t token(TokenKind kind)
{
    return static_cast<std::uint8_t>(kind);
}

struct Piece {
    std::string text;
    std::uint8_t style;
    bool operator==(Piece const&) const = default;
};

// gtest uses this to print pieces when a comparison fails. The cast to int matters, since a
// uint8_t would be written as a character.
std::ostream& operator<<(std::ostream& out, Piece const& p)
{
    return out << '"' << p.text << "\":" << int(p.style);
}

using Pieces = std::vector<Piece>;

Pieces style_line(std::string_view line)
{
    Pieces out;
    for (auto const& r : note::highlight::style_line(line)) {
        // Ranges must be in order and within the line; otherwise substr would cut a misleading
        // piece or throw.
        EXPECT_LE(r.start, r.end);
        EXPECT_LE(r.end, line.size());
        out.push_back({ std::string(line.substr(r.start, r.end - r.start)), note::highlight::style_number(r.style) });
    }
    return out;
}

// Highlights the lines in order, as the editor does from the top.
std::vector<Pieces> highlight(MarkdownHighlighter& h, std::vector<std::string_view> const& lines)
{
    std::vector<Pieces> out;
    for (std::string_view line : lines) {
        Pieces pieces;
        for (auto const& r : h.highlight_line(line))
            pieces.push_back({ std::string(line.substr(r.start, r.end - r.start)), r.style });
        out.push_back(std::move(pieces));
    }
    return out;
}

std::vector<Pieces> highlight(std::vector<std::string_view> const& lines)
{
    MarkdownHighlighter h;
    return highlight(h, lines);
}

TEST(NoteStyleLine, MarkersAndTextStyles)
{
    struct Case {
        char const* line;
        Pieces expected;
    };
    // A marker takes in the syntax characters and, for links and images, the target as well.
    // Emphasis inside a link adds its asterisks to the markers and leaves the text a link, so
    // "[**b**](u)" gives three pieces. Of inline HTML just the tags are styled, not the text
    // between them.
    Case const cases[] = {
        { "plain words", {} },
        { "# Title", { { "# ", MARKER } } },
        { "- [ ] task", { { "- [ ]", MARKER } } },
        { "2) item", { { "2) ", MARKER } } },
        { "> quoted", { { "> ", MARKER } } },
        { "a **b** c", { { "**", MARKER }, { "b", BOLD }, { "**", MARKER } } },
        { "*i* and ***bi***", { { "*", MARKER }, { "i", ITALIC }, { "*", MARKER }, { "***", MARKER }, { "bi", BOLD_ITALIC }, { "***", MARKER } } },
        { "~~gone~~", { { "~~", MARKER }, { "gone", STRUCK }, { "~~", MARKER } } },
        { "`code` x", { { "`", MARKER }, { "code", INLINE_CODE }, { "`", MARKER } } },
        { "[text](https://x.org)", { { "[", MARKER }, { "text", LINK }, { "](https://x.org)", MARKER } } },
        { "![alt](p.png)", { { "![", MARKER }, { "alt", LINK }, { "](p.png)", MARKER } } },
        { "[**b**](u)", { { "[**", MARKER }, { "b", LINK }, { "**](u)", MARKER } } },
        { "[[Other note]]", { { "[[", MARKER }, { "Other note", LINK }, { "]]", MARKER } } },
        { "a <b>x</b>", { { "<b>", MARKER }, { "</b>", MARKER } } },
        { "<div>", { { "<div>", MARKER } } },
        // Emphasis that goes on to the next line is not seen on either line.
        { "*opens here", {} },
        { "closes here*", {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(style_line(c.line), c.expected) << c.line;
}

TEST(NoteSourceHighlighter, FenceColoursItsMiddleLine)
{
    auto const lines = highlight({ "```py", "x = 1", "```", "after **b**" });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (Pieces { { "```py", MARKER } }));
    // The name x and the spaces get no token, so two pieces are left of "x = 1".
    EXPECT_EQ(lines[1], (Pieces { { "=", token(TokenKind::Punctuation) }, { "1", token(TokenKind::Number) } }));
    EXPECT_EQ(lines[2], (Pieces { { "```", MARKER } }));
    EXPECT_EQ(lines[3], (Pieces { { "**", MARKER }, { "b", BOLD }, { "**", MARKER } }));
}

TEST(NoteSourceHighlighter, LineStatesStartWithTheDefault)
{
    MarkdownHighlighter h;
    highlight(h, { "```rust", "let x = 1;", "```" });
    auto const& states = h.line_states();
    // There is one state more than there are lines: states[i] is what line i starts with, and the
    // last is what a further line would start with. That is why states[2], for the closing fence
    // line, is still inside the fence.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[0].in_fence);
    EXPECT_TRUE(states[1].in_fence);
    // The character and length of the opening run are kept because the closing run has to use the
    // same character and be at least as long.
    EXPECT_EQ(states[1].fence_char, '`');
    EXPECT_EQ(states[1].fence_len, 3u);
    ASSERT_TRUE(states[1].language);
    EXPECT_EQ(states[1].language->name, note::highlight::language_for("rust")->name);
    EXPECT_TRUE(states[2].in_fence);
    EXPECT_FALSE(states[3].in_fence);
}

TEST(NoteSourceHighlighter, FenceOpeningAndClosing)
{
    struct Case {
        char const* name;
        std::vector<std::string_view> lines;
        // Whether each line is shown as a fence line (one Marker over the whole line).
        std::vector<bool> fence_lines;
        // Taken from the state behind the last line, so an unclosed fence shows here as true.
        bool open_at_end;
    };
    Case const cases[] = {
        { "three backticks do not close four", { "````", "```", "````  " }, { true, false, true }, false },
        { "five close four", { "````", "`````" }, { true, true }, false },
        { "a word after the run does not close", { "````", "```` word" }, { true, false }, true },
        { "tildes are not closed by backticks", { "~~~", "```", "~~~" }, { true, false, true }, false },
        { "a backtick in the info string is no fence", { "``` a`b", "text" }, { false, false }, false },
        { "indented fences open and close", { "   ```js", "x", "\t```" }, { true, false, true }, false },
        { "two backticks are no fence", { "``", "x" }, { false, false }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownHighlighter h;
        auto const lines = highlight(h, c.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The marker has to cover the entire line, so the spaces behind a closing run and the
            // indent before a fence belong to it.
            Pieces const whole { { std::string(c.lines[i]), MARKER } };
            EXPECT_EQ(lines[i] == whole, c.fence_lines[i]) << "line " << i;
        }
        EXPECT_EQ(h.line_states().back().in_fence, c.open_at_end);
    }
}

TEST(NoteSourceHighlighter, UnknownLanguageIsPlainCode)
{
    auto const lines = highlight({ "```nosuchlanguage", "x = **1**", "```" });
    EXPECT_EQ(lines[0], (Pieces { { "```nosuchlanguage", MARKER } }));
    // Without a known language there are no tokens, and the asterisks are not read as bold either,
    // because the line is inside a fence.
    EXPECT_TRUE(lines[1].empty());
    EXPECT_EQ(lines[2], (Pieces { { "```", MARKER } }));
}

TEST(NoteSourceHighlighter, StringCarriedAcrossLines)
{
    auto const lines = highlight({ "```python", "s = \"\"\"one", "two", "end\"\"\" + 1", "```" });
    // By itself "two" looks like a plain name; it is a string only through the state carried over
    // from the line before.
    EXPECT_EQ(lines[2], (Pieces { { "two", token(TokenKind::String) } }));
    ASSERT_FALSE(lines[3].empty());
    // The string ends at its closing quotes, not at the end of the line, so the piece stops before
    // " + 1".
    EXPECT_EQ(lines[3].front(), (Piece { "end\"\"\"", token(TokenKind::String) }));
}

TEST(NoteSourceHighlighter, EditResumesAtTheChangedLine)
{
    std::vector<std::string_view> lines(20, "text");
    // Never closed, so the lines from 6 on are all C code.
    lines[5] = "```c";
    MarkdownHighlighter h;
    highlight(h, lines);
    EXPECT_EQ(h.current_line(), 20u);

    h.change_line(10);
    EXPECT_EQ(h.current_line(), 10u);
    // A later line changing does not move the resume point down.
    h.change_line(15);
    EXPECT_EQ(h.current_line(), 10u);
    // Line 10 is still inside the fence opened on line 5: its state is kept.
    auto const line = h.highlight_line("int x;");
    // Outside a fence "int x;" would give no pieces, so a result that is not empty shows that the
    // C state was taken up again.
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(h.current_line(), 11u);
    EXPECT_EQ(h.line_states().size(), 12u);

    // Unlike a changed line, an update sends the highlighter back to the top.
    h.update(1);
    EXPECT_EQ(h.current_line(), 0u);
}

}
