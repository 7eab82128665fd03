// Constructs the tokenizer carries across lines, and rules of the stylesheet,
// markup and Markdown scanners that the per-language table does not reach.

#include "note/syntax.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = note::highlight::TokenKind;

// One coloured stretch of a text. It holds its own copy of the characters, so expected and actual
// pieces compare by content, not by offset.
struct Piece {
    std::string text;
    K kind;
    // Equality covers both members, so the right text under the wrong kind still fails a case.
    bool operator==(Piece const&) const = default;
};

// GoogleTest finds this operator through the namespace of Piece and uses it to print a failed
// comparison. The kind appears as its enumerator's number.
std::ostream& operator<<(std::ostream& out, Piece const& p)
{
    return out << '"' << p.text << "\":" << int(p.kind);
}

// The coloured pieces of a text, easier to read in a table than offsets.
std::vector<Piece> pieces(std::string_view language, std::string_view text)
{
    std::vector<Piece> out;
    auto const* lang = note::highlight::language_for(language);
    EXPECT_TRUE(lang) << language;
    // EXPECT_TRUE records a failure but does not leave the function, so this return is what keeps
    // a null language from being dereferenced below.
    if (!lang)
        return out;
    // Offsets count from the start of the whole text, and the end is exclusive: a span from 0 to 7
    // over "-- note" gives all seven characters.
    for (auto const& span : note::syntax::highlight_code(*lang, text))
        out.push_back({ std::string(text.substr(span.start, span.end - span.start)), span.kind });
    return out;
}

// The expected list names only coloured text, in order. Plain identifiers and blanks must be
// absent from it, as x and y are in the first C case.
struct Case {
    char const* language;
    char const* text;
    std::vector<Piece> expected;
};

void check(std::vector<Case> const& cases)
{
    // A mismatch does not stop the loop, so one run reports every failing case, each with its
    // language and text.
    for (auto const& c : cases)
        EXPECT_EQ(pieces(c.language, c.text), c.expected) << c.language << ": " << c.text;
}

// A construct that crosses a line break is expected as one piece per line, with the break itself
// in none of them.
TEST(NoteSyntaxLines, CommentsAndStringsAcrossLines)
{
    check({
        { "c", "x /* open\nstill\nshut */ y", { { "/* open", K::Comment }, { "still", K::Comment },
                                                 { "shut */", K::Comment } } },
        { "sql", "-- note", { { "-- note", K::Comment } } },
        { "html", "<!-- a\nb -->&amp;", { { "<!-- a", K::Comment }, { "b -->", K::Comment },
                                          { "&amp;", K::Constant } } },
        { "py", "s = \"\"\"one\ntwo\"\"\" + 1",
            { { "=", K::Punctuation }, { "\"\"\"one", K::String }, { "two\"\"\"", K::String },
                { "+", K::Punctuation }, { "1", K::Number } } },
        { "js", R"(x = "a\"b";)", { { "=", K::Punctuation }, { R"("a\"b")", K::String }, { ";", K::Punctuation } } },
        { "py", "f'x' rb\"y\"", { { "f'x'", K::String }, { "rb\"y\"", K::String } } },
        { "go", "`a\nb`", { { "`a", K::String }, { "b`", K::String } } },
        // A string whose form may not span lines ends with its line.
        { "js", "'open\nx", { { "'open", K::String } } },
        { "html", "<a href=\"x\ny\">", { { "<", K::Punctuation }, { "a", K::Keyword }, { "href", K::Property },
                                         { "=", K::Punctuation }, { "\"x", K::String }, { "y\"", K::String },
                                         { ">", K::Punctuation } } },
    });
}

// Touching punctuation comes back as one piece, as "?><" does in the XML case, while "1." splits
// into a number and a punctuation mark.
TEST(NoteSyntaxLines, StylesheetMarkupAndMarkdownRules)
{
    check({
        { "css", "@media x { a { b: 1px !important } }\n#id .cls",
            { { "@media", K::Keyword }, { "x", K::Keyword }, { "{", K::Punctuation }, { "{", K::Punctuation },
                { "b", K::Property }, { ":", K::Punctuation }, { "1px", K::Number }, { "!important", K::Keyword },
                { "}", K::Punctuation }, { "}", K::Punctuation }, { "#id", K::Type }, { ".cls", K::Type } } },
        { "xml", "<?xml v='1'?><b>",
            { { "<?", K::Punctuation }, { "xml", K::Meta }, { "v", K::Property }, { "=", K::Punctuation },
                { "'1'", K::String }, { "?><", K::Punctuation }, { "b", K::Keyword }, { ">", K::Punctuation } } },
        { "md", "#tag\n2) two\na [t](u) *e*",
            { { "2)", K::Punctuation }, { "[", K::Punctuation }, { "](", K::Punctuation }, { "u", K::Property },
                { ")", K::Punctuation }, { "*", K::Punctuation }, { "*", K::Punctuation } } },
        { "c", "10px 0xFFu 1abc 1. .5", { { "10px", K::Number }, { "0xFFu", K::Number }, { "1abc", K::Number },
                                         { "1", K::Number }, { ".", K::Punctuation }, { ".5", K::Number } } },
        { "c", "#include <x>", { { "#include <x>", K::Meta } } },
    });
}

}
