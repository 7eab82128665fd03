/*
 * Checks the tokenizer in two ways: by the coloured runs of whole texts, and by the state left
 * after a single line. For the first, each text is highlighted, its spans are flattened into one
 * readable string, and that string is compared with a table entry. For the second, a line that
 * ends inside an open construct is tokenized directly, and the state object it was given is
 * inspected afterwards.
 */
#include "note/syntax.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using note::syntax::TokenizerState;

// Indexed by the numeric value of a span's kind, so the order must match the enumerators. A kind
// inserted in the middle would shift the names after it, and one past the tenth would read beyond
// the array.
constexpr std::array<char const*, 10> KIND_NAMES { "keyword", "type", "function", "string", "number", "constant", "comment", "property",
    "punctuation", "meta" };

// The coloured runs of a text as "kind[text]" separated by spaces.
std::string runs(char const* language, std::string_view text)
{
    auto const* lang = note::highlight::language_for(language);
    EXPECT_TRUE(lang) << language;
    // The failed expectation above does not end the function, so a null language has to be turned
    // away here.
    if (!lang)
        return {};
    std::string out;
    for (auto const& span : note::syntax::highlight_code(*lang, text)) {
        // The blank goes before every run but the first, so a text with no coloured spans gives an
        // empty string, which is what the Go case expects.
        if (!out.empty())
            out += ' ';
        out += KIND_NAMES[std::size_t(span.kind)];
        out += '[';
        out += text.substr(span.start, span.end - span.start);
        out += ']';
    }
    return out;
}

TEST(NoteSyntax, RunsByLanguage)
{
    struct Case {
        char const* language;
        char const* text;
        char const* runs;
    };
    // Text that gets no colour leaves no trace in the expected string. In the shell case "$10"
    // splits into the property "$1" and the number 0, and in Python the "#" inside "a#b" is
    // punctuation while the one after a blank starts a comment.
    Case const cases[] {
        { "python", "a#b # note", "punctuation[#] comment[# note]" },
        { "python", "@cache\ndef f(x): return f'{x}' + 1.5e-3", "meta[@cache] keyword[def] function[f] punctuation[(] punctuation[):] keyword[return] string[f'{x}'] punctuation[+] number[1.5e-3]" },
        { "rust", "/* a /* b */ c */ d", "comment[/* a /* b */ c */]" },
        { "c", "/* a /* b */ c */ d", "comment[/* a /* b */] punctuation[*/]" },
        { "rust", "let s = r##\"raw\nstill\"## + x;", "keyword[let] punctuation[=] string[r##\"raw] string[still\"##] punctuation[+] punctuation[;]" },
        { "rust", "'a' '\\n' 'static", "string['a'] string['\\n'] meta['static]" },
        { "rust", "println!(x) a != b", "meta[println!] punctuation[(] punctuation[)] punctuation[!=]" },
        { "rust", "MAX_SIZE X1 Foo T #[derive(Debug)]", "constant[MAX_SIZE] constant[X1] type[Foo] type[T] meta[#[derive(Debug)]]" },
        { "go", "MAX_SIZE X1 Foo T", "" },
        { "sql", "select Count(x) FROM t", "keyword[select] function[Count] punctuation[(] punctuation[)] keyword[FROM]" },
        { "json", "{\"key\"  : 1, \"v\": \"s\"}", "punctuation[{] property[\"key\"] punctuation[:] number[1] punctuation[,] property[\"v\"] punctuation[:] string[\"s\"] punctuation[}]" },
        { "yaml", "key: value:x", "property[key] punctuation[:] property[value] punctuation[:]" },
        { "toml", "[[tool.x]]\nkey = 1", "type[[[tool.x]]] property[key] punctuation[=] number[1]" },
        { "sh", "echo $10 ${x:-y} $HOME ${open", "property[$1] number[0] property[${x:-y}] property[$HOME] property[${open]" },
        { "sh", "a$b $", "property[$b] punctuation[$]" },
        { "css", "a:hover {\n  color: #fff;\n}\n}\n.x", "keyword[a] meta[:hover] punctuation[{] property[color] punctuation[:] number[#fff] punctuation[;] punctuation[}] punctuation[}] type[.x]" },
        { "html", "<div\nclass=\"x\">&amp; &abcdefghijkl; < b", "punctuation[<] keyword[div] property[class] punctuation[=] string[\"x\"] punctuation[>] constant[&amp;]" },
        { "html", "<!-- c --><my-custom-tag a='1'>", "comment[<!-- c -->] punctuation[<] keyword[my-custom] punctuation[-] property[tag] property[a] punctuation[=] string['1'] punctuation[>]" },
        { "md", "####### no\n# Title\n1.x\n> - item\nsnake_case _em_", "keyword[# Title] punctuation[>] punctuation[-] punctuation[_] punctuation[_]" },
        { "md", "~~~\n```\nplain [a](b) `c`", "meta[~~~] meta[```] punctuation[[] punctuation[](] property[b] punctuation[)] string[`c`]" },
        { "md", "```\ncode\n```", "meta[```] string[code] meta[```]" },
        { "nix", "e = f; a == b; c => d", "property[e] punctuation[=] punctuation[;] punctuation[==] punctuation[;] punctuation[=>]" },
    };
    for (auto const& c : cases) {
        // Names the language and text in any failure raised during this pass of the loop.
        SCOPED_TRACE(std::string(c.language) + ": " + c.text);
        EXPECT_EQ(runs(c.language, c.text), c.runs);
    }
}

TEST(NoteSyntax, StateCarriesToTheNextLine)
{
    auto const& rust = *note::highlight::language_for("rust");
    std::vector<note::syntax::CodeSpan> spans;
    // Starts from the default state and is changed in place by the call below.
    TokenizerState state;
    note::syntax::tokenize_line(rust, "let s = r##\"open", state, 0, spans);
    // The 2 matches the two "#" signs that open the raw string; a later line needs as many after
    // the quote to close it, as the two-line Rust case above shows.
    EXPECT_EQ(state, (TokenizerState { note::syntax::IN_RAW_STRING, 2, 0 }));
    auto const& html = *note::highlight::language_for("html");
    // A fresh state, so the raw string left open by the Rust line does not carry into the HTML
    // line.
    TokenizerState tag;
    note::syntax::tokenize_line(html, "<div", tag, 0, spans);
    // The line ends before any ">", so the tag is still pending. Only this field is compared here,
    // unlike the whole state above.
    EXPECT_EQ(tag.pending, note::syntax::IN_TAG);
}

}
