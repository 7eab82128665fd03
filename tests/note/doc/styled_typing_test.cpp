// A word typed in a style of its own, by every road that makes a new inline style,
// into the shapes real notes have: the written note holds every line as it was read,
// and the typed line only gains the word and its markers.
#include "note/message.hpp"

#include "doc_driver.hpp"

#include "../typed_lines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <variant>

using namespace drive;
using note::NoteMessage;
using note::edit::EditAction;

namespace {

// Where the caret stands in a shape's Markdown, and where a letter is typed after the
// road in its two-step rows (on another line after the caret); no part of the note.
constexpr std::string_view CARET = "\uE000";
constexpr std::string_view THEN = "\uE001";

struct Type {
    std::string_view text;
};
struct Format {
    FormatCode code;
};
struct Paste {
    std::string_view text;
};
// Shift+Left, once per character.
struct SelectBack {
    std::uint64_t chars;
};
using Step = std::variant<Type, Format, Paste, SelectBack>;

void run(Doc& doc, DocView& view, Step const& step)
{
    if (auto const* type = std::get_if<Type>(&step)) {
        for (char c : type->text)
            (void)doc.update(view, NoteMessage::of_edit(EditAction::insert(std::string(1, c))));
    } else if (auto const* format = std::get_if<Format>(&step)) {
        (void)doc.update(view, NoteMessage::format(format->code));
    } else if (auto const* paste = std::get_if<Paste>(&step)) {
        (void)doc.update(view, NoteMessage::of_edit(EditAction::paste(std::string(paste->text))));
    } else if (auto const* back = std::get_if<SelectBack>(&step)) {
        DocPos const caret = view.selection.caret;
        doc.set_selection(view, { caret, { caret.block, caret.offset - back->chars } });
    }
}

// How a user types " B" with "B" in a style of its own, and the Markdown that puts in
// the line: in plain text, and at the end of an italic run, where the caret takes the
// italic (a paste does not). The keys and the toolbar's buttons send the note the same
// format message.
struct Road {
    std::string_view name;
    std::vector<Step> steps;
    std::string_view written;
    std::string_view in_italics;
    // Spaces at a line's end read back as its line break, not as text.
    bool rereads { true };
};

std::vector<Road> const& roads()
{
    using enum FormatCode;
    static std::vector<Road> const all {
        { "Ctrl+B", { Type { " " }, Format { Bold }, Type { "B" }, Format { Bold } }, " **B**", " **B**" },
        { "Ctrl+I", { Type { " " }, Format { Italic }, Type { "B" }, Format { Italic } }, " *B*", "_ B" },
        { "strikethrough by key", { Type { " " }, Format { Strikethrough }, Type { "B" }, Format { Strikethrough } }, " ~~B~~", " ~~B~~" },
        { "code by key", { Type { " " }, Format { InlineCode }, Type { "B" }, Format { InlineCode } }, " `B`", " `B`" },
        { "Ctrl+B on the word typed", { Type { " B" }, SelectBack { 1 }, Format { Bold } }, " **B**", " **B**" },
        { "typed stars, bold", { Type { " **B**" } }, " **B**", " **B**" },
        { "typed star, italic", { Type { " *B*" } }, " *B*", " B" },
        { "typed underscore, italic", { Type { " _B_" } }, " _B_", " B" },
        { "typed underscores, bold", { Type { " __B__" } }, " __B__", " __B__" },
        { "typed tildes", { Type { " ~~B~~" } }, " ~~B~~", " ~~B~~" },
        { "typed backticks", { Type { " `B`" } }, " `B`", " `B`" },
        { "pasted bold", { Paste { " **B**" } }, " **B**", "_ **B**" },
        { "pasted italic", { Paste { " _B_" } }, " _B_", "_ _B_" },
        { "two spaces typed, a hard break at a line's end", { Type { "  " } }, "  ", "_  ", false },
    };
    return all;
}

// A note with the caret marked once: in plain text, or before the mark that closes
// an italic run, which text typed without italics closes instead; and, in most, a
// later place of another line where the two-step rows type a letter.
struct Shape {
    std::string_view name;
    std::string_view markdown;
    bool in_italics { false };
};

Shape const SHAPES[] = {
    { "a reference link on a later line", "Line one\uE000\nline two\n[`pool`][]\nline four\uE001\n\n[`pool`]: pool.md\n" },
    { "reference links, typed in the middle of a line", "Read [the docs][ref] and\nthe [`pool`][] or\u00a0[ref]\nline\uE000 three\uE001\n\n[ref]: https://example.org/docs\n[`pool`]: pool.md\n" },
    { "reference links, typed at the block's end", "A [link][ref] here\nand [ref][] there\uE000\n\n[ref]: https://example.org/docs\n" },
    { "reference links, typed at the end of their line", "Line one of the paragraph\nsee [`pool`][] and [text][ref] here\uE000\na hard break follows  \nnext line\uE001\n\n[`pool`]: pool.md\n[ref]: https://r.org\n" },
    { "reference links, an autolink and a hard break below", "Line one of the paragraph\uE000\nsee [`pool`][] and [text][ref] here\n<https://example.org/terms>\na hard break follows  \nlast line\uE001\n\n[`pool`]: pool.md\n[ref]: https://r.org\n" },
    { "an autolink on a later line", "Line one\uE000\nline two <https://example.org/terms>\nline three\uE001\n" },
    { "an autolink on the typed line", "See <https://example.org/terms>\uE000 and more\nline two\uE001\n" },
    { "a code span across a line break", "Line one `code\nspan` two\uE000\nline three\uE001\n" },
    { "a code span across a line break, typed above it", "Line one\uE000\nline `code\nspan` two\uE001\n" },
    { "italics of both marks on other lines", "*First line in italics*\nplain line\uE000\n_third line in italics\uE001_\n" },
    { "typed at the end of an italic line", "*First line in italics*\n_second line in italics\uE000_\n", true },
    { "typed at the end of an italic line, a code span and an escape below", "*First line in italics*\n_second line in italics\uE000_\ncode `span\nsplit` here \\* and a\nlast line\uE001\n", true },
    { "escapes", "Costs \\*not\\* \\_this\\_ \\[x\\] and \\#tag\uE000\nline \\<two\\>\uE001\n" },
    { "hard breaks", "Ends in a backslash\uE000\\\nends in two spaces  \nline three\uE001\n" },
    { "no-break spaces", "When\u00a0**Strict**\u00a0is on\uE000\nand&nbsp;this&#160;line\uE001\n" },
    { "a list item's second line", "- item with [link][ref]\n  second line\uE000\n- next <https://x.org>\uE001\n\n[ref]: https://example.org\n" },
    { "a quote", "> quoted *line*\n> second\uE000 line\n> third\uE001 `code\n> span`\n" },
    { "a list item ending in a code span", "- `win32-arm64`\uE000\n- next\uE001\n" },
    { "a code span ending a paragraph's first line", "Run `make`\uE000\nthen go\uE001\n" },
    { "a code span in the middle of a line", "The `x`\uE000 value\uE001\n" },
    { "a reference link's text over a line break", "See the [Field Guide to\uE000\nMosses][guide] in print.\uE001\n\n[guide]: https://example.org/guide\n" },
    { "a reference link's text over a list item's line break", "- See the [Field Guide to\uE000\n  Mosses][guide] in print.\uE001\n\n[guide]: https://example.org/guide\n" },
    { "a reference link's text over a quote's line break", "> See the [Field Guide to\uE000\n> Mosses][guide] in print.\uE001\n\n[guide]: https://example.org/guide\n" },
};

// The note without the marks, where the caret is in it, and where the second step
// types: in the caret's block counted from the block's end, which the road moves.
struct Placed {
    std::string note;
    DocPos caret;
    std::optional<DocPos> then;
    bool then_from_end { false };
};

std::string without(std::string_view text, std::string_view mark)
{
    std::string out(text);
    if (std::size_t const at = out.find(mark); at != std::string::npos)
        out.erase(at, mark.size());
    return out;
}

std::optional<DocPos> position_of(note::doc::DocModel const& model, std::string_view mark)
{
    for (std::uint64_t b = 0; b < model.blocks.size(); ++b) {
        std::size_t const at = model.blocks[b]->text.find(mark);
        if (at != std::string::npos)
            return DocPos { b, at };
    }
    return std::nullopt;
}

Placed placed(std::string_view markdown)
{
    Placed out { without(without(markdown, CARET), THEN), {}, std::nullopt };
    auto const caret = position_of(note::markdown::parse(without(markdown, THEN)), CARET);
    if (!caret) {
        ADD_FAILURE() << "no caret in the text of a block";
        return out;
    }
    out.caret = *caret;
    auto const plain = note::markdown::parse(out.note);
    if (auto const then = position_of(note::markdown::parse(without(markdown, CARET)), THEN)) {
        out.then_from_end = then->block == caret->block;
        out.then = out.then_from_end ? DocPos { then->block, plain.blocks[then->block]->text.size() - then->offset } : *then;
    }
    return out;
}

// The shape's Markdown with `written` at the caret, and `then` at the second place;
// a mark that closes the italic run before the caret stands at the start of
// `written` instead.
std::string with_typed(Shape const& shape, std::string_view written, std::string_view then)
{
    std::string markdown(shape.markdown);
    if (std::size_t const at = markdown.find(THEN); at != std::string::npos)
        markdown.replace(at, THEN.size(), then);
    std::size_t const mark = markdown.find(CARET);
    std::string_view after = std::string_view(markdown).substr(mark + CARET.size());
    if (shape.in_italics && written.starts_with(after.front()))
        after.remove_prefix(1);
    return markdown.substr(0, mark) + std::string(written) + std::string(after);
}

}

// Each road alone, and followed by a letter typed on a later line (the edit a user
// makes next), with the note saved between the two or not: the second edit leaves the
// first and every untouched byte as they were.
TEST(NoteStyledTyping, EveryRoadIntoEveryShapeChangesOnlyTheTypedWord)
{
    for (auto const& shape : SHAPES) {
        auto const where = placed(shape.markdown);
        for (auto const& road : roads()) {
            for (int then : { 0, 1, 2 }) {
                if (then > 0 && !where.then)
                    continue;
                SCOPED_TRACE(std::string(shape.name) + ", " + std::string(road.name) + (then == 0 ? "" : then == 1 ? ", then a letter" : ", saved, then a letter"));
                Doc doc = doc_of(where.note);
                DocView view;
                view.selection = DocSelection::at(where.caret);
                for (auto const& step : road.steps)
                    run(doc, view, step);
                if (then > 0) {
                    if (then == 2)
                        (void)markdown(doc);
                    DocPos at = *where.then;
                    if (where.then_from_end)
                        at.offset = doc.model.blocks[at.block]->text.size() - at.offset;
                    doc.set_selection(view, DocSelection::at(at));
                    run(doc, view, Type { "z" });
                }
                EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(with_typed(shape, shape.in_italics ? road.in_italics : road.written, then > 0 ? "z" : "")));
                // The space between an italic run and text after it without italics reads
                // back with the style the writer gives it, plain or italic as they share.
                if (!shape.in_italics && road.rereads)
                    EXPECT_EQ(reread_difference(doc), "");
            }
        }
    }
}

namespace {

// Typing on at the end of a line in a style, in that style and then out of it (a word
// in a style of its own, then plain text): the line keeps its markers where they stood
// and the lines around it stay as they were read.
struct StyledLine {
    std::string_view name;
    // The note with the caret where End on the line puts it.
    std::string_view markdown;
    // The typed line as read, and as written after each road of `typed_on_roads`.
    std::string_view line;
    std::array<std::string_view, 4> written;
};

std::vector<Step> const& typed_on_road(std::size_t k)
{
    using enum FormatCode;
    static std::vector<Step> const all[] {
        { Type { " und __fett__ x" } },
        { Type { " und **fett** x" } },
        { Type { " und " }, Format { Bold }, Type { "fett" }, Format { Bold }, Type { " x" } },
        { Paste { " und **fett** x" } },
    };
    return all[k];
}

StyledLine const STYLED_LINES[] = {
    { "the second of two bold lines", "**This text will be bold**\n__This will also be bold\uE000__\n", "__This will also be bold__",
        { "__This will also be bold und fett__ x", "__This will also be bold und fett__ x", "__This will also be bold und__ fett __x__", "__This will also be bold__ und **fett** x" } },
    { "the first of two bold lines", "**This text will be bold\uE000**\n__This will also be bold__\n", "**This text will be bold**",
        { "**This text will be bold und fett** x", "**This text will be bold und fett** x", "**This text will be bold und** fett **x**", "**This text will be bold** und **fett** x" } },
    { "a list item's bold second line", "- **This text will be bold**\n  __This will also be bold\uE000__\n- next\n", "  __This will also be bold__",
        { "  __This will also be bold und fett__ x", "  __This will also be bold und fett__ x", "  __This will also be bold und__ fett __x__", "  __This will also be bold__ und **fett** x" } },
    { "a quote's bold second line", "> **This text will be bold**\n> __This will also be bold\uE000__\n", "> __This will also be bold__",
        { "> __This will also be bold und fett__ x", "> __This will also be bold und fett__ x", "> __This will also be bold und__ fett __x__", "> __This will also be bold__ und **fett** x" } },
    { "the second of two italic lines", "*This text is italic*\n_This too\uE000_\n", "_This too_",
        { "_This too und __fett__ x_", "_This too und **fett** x_", "_This too und **fett** x_", "_This too_ und **fett** x" } },
};

}

// Each road into each shape, also after a letter typed there and undone.
TEST(NoteStyledTyping, TypingOnAtAStyledLinesEndChangesOnlyThatLine)
{
    for (auto const& shape : STYLED_LINES) {
        auto const where = placed(shape.markdown);
        for (std::size_t road = 0; road < shape.written.size(); ++road) {
            for (bool after_undo : { false, true }) {
                SCOPED_TRACE(std::string(shape.name) + ", road " + std::to_string(road) + (after_undo ? ", after undo" : ""));
                Doc doc = doc_of(where.note);
                DocView view;
                view.selection = DocSelection::at(where.caret);
                if (after_undo) {
                    run(doc, view, Type { "q" });
                    (void)doc.undo(view);
                }
                for (auto const& step : typed_on_road(road))
                    run(doc, view, step);
                std::string expected = where.note;
                expected.replace(expected.find(shape.line), shape.line.size(), shape.written[road]);
                EXPECT_EQ(test::lines_of(markdown(doc)), test::lines_of(expected));
            }
        }
    }
}
