/*
 * Splits source text into coloured spans, one line at a time, by rules taken from a language
 * description. For each line a short-lived scanner picks one of three paths by the language's
 * mode: code and stylesheets, markup, or Markdown. Each path first finishes what the previous line
 * left open, then walks the line and records spans with offsets into the whole text. What stays
 * open at a line's end is kept in the tokenizer state, so the lines of a text must be passed in
 * order with the same state.
 */
#include "note/syntax.hpp"

#include "base/ascii.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace note::syntax {

namespace {

using highlight::KeyStyle;
using highlight::Mode;
using highlight::StringForm;
using highlight::TokenKind;

using base::is_ascii_letter;
using base::is_ascii_digit;
using base::is_ascii_alnum;

// Bytes from 0x80 up count as word characters, so a UTF-8 character of several bytes is never
// split and letters outside ASCII stay in their word.
bool is_word_char(char c)
{
    return is_ascii_alnum(c) || c == '_' || std::uint8_t(c) >= 0x80;
}

// The carriage return counts, so the end of a CRLF line is not coloured as punctuation.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// A binary search, so the language's lists must be sorted by byte value; an unsorted list would
// miss words without any error.
bool in_list(std::span<std::string_view const> list, std::string_view word)
{
    return std::binary_search(list.begin(), list.end(), word);
}

// Lives for one line and holds references to the language, the state and the output, which must
// outlive it. Positions inside are relative to the line; only the recording step adds the base.
class Scanner {
public:
    Scanner(Language const& language, std::string_view line, TokenizerState& state, std::uint64_t base, std::vector<CodeSpan>& out)
        : m_lang(language)
        , m_line(line)
        , m_state(state)
        , m_base(base)
        , m_out(out)
    {
    }

    void run()
    {
        switch (m_lang.mode) {
        case Mode::Code:
        case Mode::Stylesheet:
            code();
            break;
        case Mode::Markup:
            markup();
            break;
        case Mode::Markdown:
            markdown();
            break;
        }
    }

private:
    std::size_t size() const { return m_line.size(); }
    // Past the end this gives NUL, which equals none of the characters looked for, so lookahead
    // needs no bounds check of its own. Where a character is merely tested for being different,
    // the callers check the size as well.
    char at(std::size_t i) const { return i < m_line.size() ? m_line[i] : '\0'; }
    // An empty marker matches nowhere; otherwise a language without block comments would seem to
    // open one at every position. The clamp keeps substr from throwing past the end.
    bool starts(std::size_t i, std::string_view text) const { return !text.empty() && m_line.substr(std::min(i, size())).starts_with(text); }

    // Every span goes through here, in ascending order. The end is clamped to the line and empty
    // ranges are dropped.
    void record(TokenKind kind, std::size_t start, std::size_t end)
    {
        end = std::min(end, size());
        if (end <= start)
            return;
        std::uint64_t s = m_base + start;
        std::uint64_t e = m_base + end;
        // Touching spans of one kind become one: the two characters of "+=" are recorded singly
        // but come out as a single punctuation span.
        if (!m_out.empty() && m_out.back().kind == kind && m_out.back().end == s) {
            m_out.back().end = e;
            return;
        }
        m_out.push_back(CodeSpan { s, e, kind });
    }

    // ---- shared searches ----

    struct CommentEnd {
        bool closed { false };
        std::size_t end { 0 };
        // Levels still open at the end of the line, to be carried to the next; 0 once closed.
        std::uint8_t depth { 0 };
    };

    CommentEnd block_comment_end(std::size_t from, std::uint8_t depth) const
    {
        std::size_t i = from;
        unsigned d = depth;
        while (i < size()) {
            if (starts(i, m_lang.block_close)) {
                i += m_lang.block_close.size();
                // Without nesting the first closing marker ends the comment and the depth is not
                // touched.
                if (!m_lang.nested_comments || --d == 0)
                    return { true, i, 0 };
                continue;
            }
            if (m_lang.nested_comments && starts(i, m_lang.block_open)) {
                // Capped because the depth is carried between lines in a single byte.
                d = std::min(d + 1, 255u);
                i += m_lang.block_open.size();
                continue;
            }
            ++i;
        }
        return { false, size(), std::uint8_t(d) };
    }

    // Just past the closing marker of a string form searched from `from`, or none.
    std::optional<std::size_t> string_end(StringForm const& form, std::size_t from) const
    {
        std::size_t i = from;
        while (i < size()) {
            if (form.escapes && m_line[i] == '\\') {
                // Steps over the escaped character too, so an escaped marker does not close the
                // string. A backslash at the very end moves past the line and leaves the string
                // open.
                i += 2;
                continue;
            }
            if (starts(i, form.marker))
                return i + form.marker.size();
            ++i;
        }
        return std::nullopt;
    }

    // A raw string closes only at a quote followed by as many "#" as opened it. With two marks,
    // the quote in "# is passed over and the one in "## ends it.
    std::optional<std::size_t> raw_string_end(std::size_t from, std::size_t marks) const
    {
        for (std::size_t i = from; i < size(); ++i) {
            if (m_line[i] != '"')
                continue;
            std::size_t n = 0;
            while (n < marks && at(i + 1 + n) == '#')
                ++n;
            if (n == marks)
                return i + 1 + marks;
        }
        return std::nullopt;
    }

    // A dash joins a word only when a letter or digit follows: with dash words, "a-b" is one word,
    // while "a- b" ends before the dash. The first character is not required to be a word
    // character, so the result may equal the start.
    std::size_t word_end(std::size_t from) const
    {
        std::size_t i = from;
        while (i < size()) {
            char c = m_line[i];
            if (is_word_char(c) || (c == '$' && !m_lang.shell_variables)) {
                ++i;
            } else if (c == '-' && m_lang.dash_words && is_ascii_alnum(at(i + 1))) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // The first character after `from` other than space and tab.
    char next_visible(std::size_t from) const
    {
        while (from < size() && (m_line[from] == ' ' || m_line[from] == '\t'))
            ++from;
        return at(from);
    }

    // Gives the line's size when only spaces and tabs are left, so callers must check the position
    // before they rely on the character there.
    std::size_t next_visible_at(std::size_t from) const
    {
        while (from < size() && (m_line[from] == ' ' || m_line[from] == '\t'))
            ++from;
        return from;
    }

    // ---- Code and Stylesheet ----

    void code()
    {
        std::size_t i = 0;
        bool resumed = false;
        // What the last line left open comes first. If it does not end here either, the whole line
        // takes its colour and the state stays open for the next one.
        switch (m_state.pending) {
        case IN_BLOCK_COMMENT: {
            auto end = block_comment_end(0, m_state.aux);
            if (!end.closed) {
                record(TokenKind::Comment, 0, size());
                // This line may have opened or closed nested levels, so the next one has to start
                // from the new depth.
                m_state.aux = end.depth;
                return;
            }
            record(TokenKind::Comment, 0, end.end);
            m_state.pending = NOTHING_OPEN;
            i = end.end;
            resumed = true;
            break;
        }
        case IN_STRING: {
            // Here aux is the index of the string form that opened. An index the language does not
            // have ends the string at 0, so the line is scanned as ordinary code.
            auto end = m_state.aux < m_lang.strings.size() ? string_end(m_lang.strings[m_state.aux], 0) : std::optional<std::size_t>(0);
            if (!end) {
                record(TokenKind::String, 0, size());
                return;
            }
            record(TokenKind::String, 0, *end);
            m_state.pending = NOTHING_OPEN;
            i = *end;
            resumed = true;
            break;
        }
        case IN_RAW_STRING: {
            // For a raw string, aux holds the number of "#" that must follow the closing quote.
            auto end = raw_string_end(0, m_state.aux);
            if (!end) {
                record(TokenKind::String, 0, size());
                return;
            }
            record(TokenKind::String, 0, *end);
            m_state.pending = NOTHING_OPEN;
            i = *end;
            resumed = true;
            break;
        }
        default:
            // Anything else pending belongs to the markup or Markdown path and has no meaning
            // here.
            m_state.pending = NOTHING_OPEN;
            break;
        }
        // Directives and section headers count only at the start of a line, not after a comment or
        // string that ran into it.
        if (!resumed) {
            std::size_t first = 0;
            while (first < size() && (is_blank(m_line[first]) || m_line[first] == '\n'))
                ++first;
            if (m_lang.preprocessor && at(first) == '#') {
                record(TokenKind::Meta, first, size());
                return;
            }
            if (m_lang.section_headers && at(first) == '[') {
                // The last bracket is taken, so a header with brackets inside is coloured whole.
                // Scanning goes on behind it; without a closing bracket the header takes the rest
                // of the line.
                auto last = m_line.rfind(']');
                std::size_t end = last == std::string_view::npos || last < first ? size() : last + 1;
                record(TokenKind::Type, first, end);
                i = end;
            }
        }
        while (i < size()) {
            auto next = code_token(i);
            if (!next)
                return;
            i = *next;
        }
    }

    // Scans one token at `i`; gives where the next begins, or none when the line is done.
    std::optional<std::size_t> code_token(std::size_t i)
    {
        // The numbered steps are in order of precedence, and the first that matches takes the
        // token. Comments go before punctuation, or "//" would be coloured as two operators;
        // prefixed strings go before words, or the prefix would be read as a name.
        char c = m_line[i];
        bool stylesheet = m_lang.mode == Mode::Stylesheet;
        // 1. Blanks.
        if (is_blank(c))
            return i + 1;
        // 2. Line comments; a "#" right after a word character is none.
        for (auto marker : m_lang.line_comments) {
            if (!starts(i, marker))
                continue;
            // The "#" of a shell's "$#" does not reach this test, as step 6 takes both characters
            // together.
            if (marker == "#" && i > 0 && is_word_char(m_line[i - 1]))
                continue;
            record(TokenKind::Comment, i, size());
            return std::nullopt;
        }
        // 3. Block comments.
        if (starts(i, m_lang.block_open)) {
            auto end = block_comment_end(i + m_lang.block_open.size(), 1);
            record(TokenKind::Comment, i, end.end);
            if (!end.closed) {
                m_state.pending = IN_BLOCK_COMMENT;
                m_state.aux = end.depth;
                return std::nullopt;
            }
            return end.end;
        }
        // 4. Rust attributes and raw strings.
        if (m_lang.rust_rules && size() - i >= 2) {
            if (starts(i, "#[") || starts(i, "#![")) {
                // Brackets are counted, so the inner pair of "#[a([b])]" does not end the
                // attribute early.
                int count = 0;
                std::size_t end = size();
                for (std::size_t j = i; j < size(); ++j) {
                    if (m_line[j] == '[') {
                        ++count;
                    } else if (m_line[j] == ']' && count > 0 && --count == 0) {
                        end = j + 1;
                        break;
                    }
                }
                record(TokenKind::Meta, i, end);
                return end;
            }
            // The position of the "r", one further on when a "b" stands before it.
            std::size_t r = c == 'b' && at(i + 1) == 'r' ? i + 1 : i;
            if (at(r) == 'r' && (starts(i, "r#") || starts(i, "r\"") || starts(i, "br"))) {
                std::size_t marks = 0;
                // The count must fit the state's single byte.
                while (marks < 255 && at(r + 1 + marks) == '#')
                    ++marks;
                std::size_t quote = r + 1 + marks;
                // Without a quote after the marks this is no raw string: "r#type" falls through
                // and is scanned by the later steps.
                if (at(quote) == '"') {
                    auto end = raw_string_end(quote + 1, marks);
                    record(TokenKind::String, i, end.value_or(size()));
                    if (!end) {
                        m_state.pending = IN_RAW_STRING;
                        m_state.aux = std::uint8_t(marks);
                        return std::nullopt;
                    }
                    return *end;
                }
            }
        }
        // 5. Strings, with their prefixes.
        if (auto next = string_token(i))
            return next;
        // 6. Shell variables.
        if (m_lang.shell_variables && c == '$') {
            char n = at(i + 1);
            std::string_view specials = "!#$*-?@";
            if (i + 1 < size() && (specials.find(n) != std::string_view::npos || is_ascii_digit(n))) {
                // Exactly one character belongs to such a variable, so in "$10" the "$1" is a
                // variable and the "0" a number, as the shell reads it.
                record(TokenKind::Property, i, i + 2);
                return i + 2;
            }
            if (n == '{') {
                auto close = m_line.find('}', i + 2);
                std::size_t end = close == std::string_view::npos ? size() : close + 1;
                record(TokenKind::Property, i, end);
                return end;
            }
            if (i + 1 < size() && is_word_char(n)) {
                auto end = word_end(i + 1);
                record(TokenKind::Property, i, end);
                return end;
            }
            record(TokenKind::Punctuation, i, i + 1);
            return i + 1;
        }
        // 7. At-rules and decorators.
        if (!m_lang.shell_variables && c == '@' && (stylesheet || m_lang.decorators) && i + 1 < size() && is_word_char(at(i + 1))) {
            auto end = word_end(i + 1);
            record(stylesheet ? TokenKind::Keyword : TokenKind::Meta, i, end);
            return end;
        }
        // 8. Stylesheet selectors, hex colours and pseudo-classes.
        if (stylesheet) {
            if (starts(i, "!important")) {
                record(TokenKind::Keyword, i, i + 10);
                return i + 10;
            }
            if (c == '#' && (is_word_char(at(i + 1)) || at(i + 1) == '-') && i + 1 < size()) {
                auto end = selector_end(i + 1);
                // The same spelling means two things: outside braces "#fff" is an id selector,
                // inside them it is a colour. The brace depth kept in the state decides.
                record(m_state.depth == 0 ? TokenKind::Type : TokenKind::Number, i, end);
                return end;
            }
            // Only outside braces is a dot the start of a class; inside them ".5" has to reach the
            // number step.
            if (c == '.' && m_state.depth == 0 && i + 1 < size() && (is_word_char(at(i + 1)) || at(i + 1) == '-')) {
                auto end = selector_end(i + 1);
                record(TokenKind::Type, i, end);
                return end;
            }
            if (c == ':' && m_state.depth == 0) {
                // Both ":hover" and "::before" are taken whole, colons included.
                std::size_t j = at(i + 1) == ':' ? i + 2 : i + 1;
                if (j < size() && is_word_char(at(j))) {
                    auto end = word_end(j);
                    record(TokenKind::Meta, i, end);
                    return end;
                }
            }
        }
        // 9. Numbers.
        bool after_word = i > 0 && is_word_char(m_line[i - 1]);
        // A leading dot starts a number only when no word stands before it: in "x.5" the dot is
        // punctuation and the "5" a number of its own.
        if (is_ascii_digit(c) || (c == '.' && is_ascii_digit(at(i + 1)) && !after_word)) {
            bool from_digit = is_ascii_digit(c);
            bool hex = c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X');
            std::size_t j = i + 1;
            while (j < size()) {
                char d = m_line[j];
                if (is_ascii_alnum(d) || d == '_') {
                    ++j;
                } else if (d == '.' && is_ascii_digit(at(j + 1))) {
                    // A sign belongs to the number only after an exponent: "1e-5" is one token,
                    // but "0xE-1" is a number, a minus and a number, since "E" is a hex digit
                    // there. Letters are accepted throughout, which takes in suffixes and hex
                    // digits.
                    ++j;
                } else if ((d == '+' || d == '-') && from_digit && !hex && (m_line[j - 1] == 'e' || m_line[j - 1] == 'E')) {
                    ++j;
                } else {
                    break;
                }
            }
            record(TokenKind::Number, i, j);
            return j;
        }
        // 10. Words; 11. a stylesheet's custom properties.
        bool word_start = is_ascii_letter(c) || c == '_' || std::uint8_t(c) >= 0x80 || (c == '$' && !m_lang.shell_variables);
        // The two dashes are skipped before the end is searched, as they are not word characters
        // themselves.
        if (word_start || (stylesheet && starts(i, "--"))) {
            return word(i, word_end(word_start ? i : i + 2));
        }
        // The depth outlives the line, since rules span lines. It stops at 255 and at 0, so a
        // stray closing brace does not wrap it round. The brace itself is coloured below.
        if (stylesheet && (c == '{' || c == '}')) {
            if (c == '{' && m_state.depth < 255)
                ++m_state.depth;
            if (c == '}' && m_state.depth > 0)
                --m_state.depth;
        }
        // 12. Anything else.
        record(TokenKind::Punctuation, i, i + 1);
        return i + 1;
    }

    // Takes every dash, unlike the word search, so "btn--big" stays one selector.
    std::size_t selector_end(std::size_t from) const
    {
        std::size_t i = from;
        while (i < size() && (is_word_char(m_line[i]) || m_line[i] == '-'))
            ++i;
        return i;
    }

    // Gives where the string (or lifetime) at `i` ends, or none when no string starts here.
    std::optional<std::size_t> string_token(std::size_t i)
    {
        // Without a prefix a form's marker opens here; after one to three prefix
        // characters a quote must follow them.
        std::optional<std::size_t> quote;
        if (std::any_of(m_lang.strings.begin(), m_lang.strings.end(), [&](StringForm const& f) { return starts(i, f.marker); })) {
            quote = i;
        } else {
            // Tries one to three prefix characters: where "r" and "b" are prefixes, rb"x" has its
            // quote at offset 2. A character that is no prefix ends the attempt, so ordinary words
            // fall through to the word step.
            for (std::size_t p = 1; p <= 3 && i + p <= size(); ++p) {
                if (m_lang.string_prefixes.find(m_line[i + p - 1]) == std::string_view::npos)
                    break;
                if (at(i + p) == '"' || at(i + p) == '\'') {
                    quote = i + p;
                    break;
                }
            }
        }
        if (!quote)
            return std::nullopt;
        std::size_t q = *quote;
        // The first form that matches wins, so the language must list a longer marker before a
        // shorter one that begins it, such as three quotes before one.
        for (std::size_t f = 0; f < m_lang.strings.size(); ++f) {
            auto const& form = m_lang.strings[f];
            if (!starts(q, form.marker))
                continue;
            // Tells a character literal from a lifetime: 'a' has a quote right after one
            // character, 'static has not and is coloured as a lifetime. An escape such as '\n' is
            // always a literal. With a prefix the question does not arise.
            if (m_lang.rust_rules && form.marker == "'" && q == i) {
                bool escaped = at(q + 1) == '\\';
                std::size_t one = q + 1;
                if (one < size())
                    one += char_length(one);
                bool single = q + 1 < size() && at(one) == '\'';
                if (!escaped && !single) {
                    auto end = word_end(q + 1);
                    record(TokenKind::Meta, i, end);
                    return end;
                }
            }
            auto end = string_end(form, q + form.marker.size());
            if (!end) {
                record(TokenKind::String, i, size());
                // Only a form that may span lines stays open; after any other the next line starts
                // afresh, so a missing quote spoils one line at most.
                if (form.multi_line) {
                    m_state.pending = IN_STRING;
                    m_state.aux = std::uint8_t(f);
                }
                return size();
            }
            // A quoted string followed by a colon is a key, as in "name": 1, and takes the colour
            // unquoted keys have.
            bool key = m_lang.key_style == KeyStyle::Colon && next_visible(*end) == ':';
            record(key ? TokenKind::Property : TokenKind::String, i, *end);
            return *end;
        }
        return std::nullopt;
    }

    std::size_t char_length(std::size_t i) const
    {
        // Read from the lead byte and cut to what the line holds, so a broken sequence at the end
        // does not lead past it.
        auto b = std::uint8_t(m_line[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return std::min(n, size() - i);
    }

    // Colours the word and gives where scanning goes on.
    std::size_t word(std::size_t start, std::size_t end)
    {
        std::string_view text = m_line.substr(start, end - start);
        // Outside braces a stylesheet's words are element names and the like, so no list is
        // consulted.
        if (m_lang.mode == Mode::Stylesheet && m_state.depth == 0) {
            record(TokenKind::Keyword, start, end);
            return end;
        }
        // Declared outside the branch because the compared view points into it. The lists of a
        // case-insensitive language must therefore be in lower case.
        std::string lower;
        std::string_view compared = text;
        if (m_lang.case_insensitive) {
            lower.assign(text);
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z')
                    ch = char(ch - 'A' + 'a');
            compared = lower;
        }
        // The lists come before the tests on what follows, so a keyword stays one in front of "("
        // or ":".
        if (in_list(m_lang.keywords, compared)) {
            record(TokenKind::Keyword, start, end);
            return end;
        }
        if (in_list(m_lang.constants, compared)) {
            record(TokenKind::Constant, start, end);
            return end;
        }
        if (in_list(m_lang.types, compared)) {
            record(TokenKind::Type, start, end);
            return end;
        }
        std::size_t after = next_visible_at(end);
        // A double colon makes no key, so the "std" of "std::move" is not coloured as one.
        if (m_lang.key_style == KeyStyle::Colon && at(after) == ':' && at(after + 1) != ':' && after < size()) {
            record(TokenKind::Property, start, end);
            return end;
        }
        // Comparisons and arrows are left out: "a = 1" has a key, "a == 1" and "a => 1" have none.
        if (m_lang.key_style == KeyStyle::Equals && at(after) == '=' && after < size() && at(after + 1) != '=' && at(after + 1) != '>') {
            record(TokenKind::Property, start, end);
            return end;
        }
        // The "!" is coloured with the name, as in "println!", unless it begins "!=", as in
        // "a!=b".
        if (m_lang.rust_rules && at(end) == '!' && end < size() && at(end + 1) != '=') {
            record(TokenKind::Meta, start, end + 1);
            return end + 1;
        }
        // The parenthesis must follow directly; "f (x)" is not coloured as a call.
        if (at(end) == '(' && end < size()) {
            record(TokenKind::Function, start, end);
            return end;
        }
        if (m_lang.capitalised_types && text[0] >= 'A' && text[0] <= 'Z') {
            // "MAX_LEN" becomes a constant, "Vec" a type; a single capital such as "T" is a type
            // too, which is why the length is checked. Other words get no span.
            bool capitals = text.size() > 1
                && std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || is_ascii_digit(ch) || ch == '_'; });
            record(capitals ? TokenKind::Constant : TokenKind::Type, start, end);
        }
        return end;
    }

    // ---- Markup ----

    void markup()
    {
        std::size_t i = 0;
        if (m_state.pending == IN_BLOCK_COMMENT) {
            auto end = block_comment_end(0, m_state.aux);
            record(TokenKind::Comment, 0, end.end);
            if (!end.closed)
                return;
            m_state.pending = NOTHING_OPEN;
            i = end.end;
        } else if (m_state.pending == IN_TAG_STRING) {
            auto end = m_state.aux < m_lang.strings.size() ? string_end(m_lang.strings[m_state.aux], 0) : std::optional<std::size_t>(0);
            record(TokenKind::String, 0, end.value_or(size()));
            if (!end)
                return;
            // The string was an attribute's value, so its end leads back into the tag, not out to
            // the text.
            m_state.pending = IN_TAG;
            i = *end;
        } else if (m_state.pending != IN_TAG) {
            m_state.pending = NOTHING_OPEN;
        }
        while (i < size()) {
            // The state, not the position, tells text from tag, so a tag that spans lines carries
            // on at the start of the next one.
            if (m_state.pending == IN_TAG) {
                i = tag(i);
                continue;
            }
            if (starts(i, m_lang.block_open)) {
                auto end = block_comment_end(i + m_lang.block_open.size(), 1);
                record(TokenKind::Comment, i, end.end);
                if (!end.closed) {
                    m_state.pending = IN_BLOCK_COMMENT;
                    m_state.aux = end.depth;
                    return;
                }
                i = end.end;
                continue;
            }
            char c = m_line[i];
            if (c == '&') {
                std::size_t j = i + 1;
                // At most eleven characters may stand between "&" and ";". A longer run, or one
                // without the semicolon, leaves the "&" as plain text.
                while (j < size() && j - i <= 11 && (is_ascii_alnum(m_line[j]) || m_line[j] == '#'))
                    ++j;
                if (j > i + 1 && j - i - 1 <= 11 && at(j) == ';' && j < size()) {
                    record(TokenKind::Constant, i, j + 1);
                    i = j + 1;
                    continue;
                }
            }
            if (c == '<') {
                std::size_t j = i + 1;
                while (j < size() && (m_line[j] == '!' || m_line[j] == '/' || m_line[j] == '?'))
                    ++j;
                std::size_t name = tag_name_end(j);
                // A "<" without a name behind it is plain text, as in "a < b". For "</div" the
                // "</" is punctuation and "div" a keyword; after "<!" or "<?" the name is coloured
                // as a declaration.
                if (name > j) {
                    record(TokenKind::Punctuation, i, j);
                    bool declaration = at(i + 1) == '!' || at(i + 1) == '?';
                    record(declaration ? TokenKind::Meta : TokenKind::Keyword, j, name);
                    m_state.pending = IN_TAG;
                    i = name;
                    continue;
                }
            }
            ++i;
        }
    }

    std::size_t tag_name_end(std::size_t from) const
    {
        std::size_t i = from;
        while (i < size() && is_word_char(m_line[i]))
            ++i;
        std::size_t joined = i;
        while (joined < size() && std::string_view("-.:_").find(m_line[joined]) != std::string_view::npos)
            ++joined;
        std::size_t second = joined;
        while (second < size() && is_word_char(m_line[second]))
            ++second;
        // Separators count only when more of the name follows: "my-tag" is taken whole, "a-" ends
        // after the "a".
        return second > joined ? second : i;
    }

    // Scans inside a tag from `i`; gives where scanning goes on.
    std::size_t tag(std::size_t i)
    {
        while (i < size()) {
            char c = m_line[i];
            if (c == '>') {
                record(TokenKind::Punctuation, i, i + 1);
                m_state.pending = NOTHING_OPEN;
                return i + 1;
            }
            // Remembers that a string was taken, as the inner loop cannot continue the outer one
            // itself. Strings are consumed whole, so a ">" inside a quoted value does not end the
            // tag.
            bool quoted = false;
            for (std::size_t f = 0; f < m_lang.strings.size(); ++f) {
                auto const& form = m_lang.strings[f];
                if (!starts(i, form.marker))
                    continue;
                quoted = true;
                auto end = string_end(form, i + form.marker.size());
                record(TokenKind::String, i, end.value_or(size()));
                if (!end) {
                    m_state.pending = IN_TAG_STRING;
                    // The index of the form, so that the next line looks for the same closing
                    // quote.
                    m_state.aux = std::uint8_t(f);
                    return size();
                }
                i = *end;
                break;
            }
            if (quoted)
                continue;
            if (is_word_char(c)) {
                std::size_t j = i + 1;
                // Takes names such as "data-id" and "xlink:href" in one piece; values without
                // quotes are coloured the same way.
                while (j < size() && (is_word_char(m_line[j]) || std::string_view("-.:@").find(m_line[j]) != std::string_view::npos))
                    ++j;
                record(TokenKind::Property, i, j);
                i = j;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
                continue;
            }
            record(TokenKind::Punctuation, i, i + 1);
            ++i;
        }
        return i;
    }

    // ---- Markdown ----

    void markdown()
    {
        std::size_t t = 0;
        while (t < size() && (m_line[t] == ' ' || m_line[t] == '\t'))
            ++t;
        // Tested before the open fence below, or the closing line would be coloured as content and
        // the fence would never end.
        if (starts(t, "```") || starts(t, "~~~")) {
            record(TokenKind::Meta, t, size());
            m_state.pending = m_state.pending == IN_FENCE ? NOTHING_OPEN : IN_FENCE;
            return;
        }
        if (m_state.pending == IN_FENCE) {
            record(TokenKind::String, 0, size());
            return;
        }
        m_state.pending = NOTHING_OPEN;
        std::size_t hashes = 0;
        // Counts up to seven so that seven can be told from six, the deepest heading. A blank or
        // the line's end must follow, so "#tag" is no heading.
        while (t + hashes < size() && m_line[t + hashes] == '#' && hashes < 7)
            ++hashes;
        if (hashes >= 1 && hashes <= 6 && (t + hashes == size() || is_blank(m_line[t + hashes]) || m_line[t + hashes] == '\n')) {
            record(TokenKind::Keyword, t, size());
            return;
        }
        std::size_t i = t;
        // Peels off leading markers one after another, since they nest: "> - 1. a" gives three. A
        // marker still equal to the position means none was found. The bullet needs a space behind
        // it, so "**bold**" is left for the inline scan.
        while (i < size()) {
            std::size_t marker = i;
            if (m_line[i] == '>') {
                marker = i + 1;
            } else if ((m_line[i] == '-' || m_line[i] == '*' || m_line[i] == '+') && at(i + 1) == ' ') {
                marker = i + 1;
            } else if (is_ascii_digit(m_line[i])) {
                std::size_t j = i;
                while (j < size() && is_ascii_digit(m_line[j]))
                    ++j;
                if ((at(j) == '.' || at(j) == ')') && j < size() && (j + 1 == size() || at(j + 1) == ' '))
                    marker = j + 1;
            }
            if (marker == i)
                break;
            record(TokenKind::Punctuation, i, marker);
            i = marker;
            while (i < size() && m_line[i] == ' ')
                ++i;
        }
        while (i < size()) {
            char c = m_line[i];
            if (c == '[') {
                auto close = m_line.find("](", i + 1);
                if (close == std::string_view::npos) {
                    ++i;
                    continue;
                }
                // For "[a](b)" the brackets and parentheses are punctuation and "b" a property.
                // The text "a" gets no span and is not scanned for other markers.
                record(TokenKind::Punctuation, i, i + 1);
                record(TokenKind::Punctuation, close, close + 2);
                auto paren = m_line.find(')', close + 2);
                std::size_t target_end = paren == std::string_view::npos ? size() : paren;
                record(TokenKind::Property, close + 2, target_end);
                if (paren == std::string_view::npos)
                    return;
                record(TokenKind::Punctuation, paren, paren + 1);
                i = paren + 1;
            } else if (c == '`') {
                std::size_t n = 0;
                while (i + n < size() && m_line[i + n] == '`')
                    ++n;
                // Looks for as many backticks as opened the code, so a single one can stand inside
                // a doubled pair. Without a match only the opening run is coloured and the rest is
                // scanned as usual.
                auto again = m_line.find(std::string(n, '`'), i + n);
                std::size_t end = again == std::string_view::npos ? i + n : again + n;
                record(TokenKind::String, i, end);
                i = end;
            } else if (c == '*' || c == '~') {
                record(TokenKind::Punctuation, i, i + 1);
                ++i;
            } else if (c == '_') {
                auto plain_neighbour = [](char ch) { return std::uint8_t(ch) < 0x80 && !is_ascii_alnum(ch) && ch != '_'; };
                // An underscore counts as a marker at either end of the line or beside a space or
                // punctuation, so both in "_a_" are coloured and the one in "snake_case" is not.
                // Bytes outside ASCII count as letters here.
                bool marker = i == 0 || plain_neighbour(m_line[i - 1]) || i + 1 == size() || plain_neighbour(m_line[i + 1]);
                if (marker)
                    record(TokenKind::Punctuation, i, i + 1);
                ++i;
            } else {
                ++i;
            }
        }
    }

    Language const& m_lang;
    std::string_view m_line;
    TokenizerState& m_state;
    // Offset of the line's first byte in the whole text.
    std::uint64_t m_base;
    std::vector<CodeSpan>& m_out;
};

}

// Appends the line's spans to the output, shifted by base, and leaves in the state what the next
// line needs.
void tokenize_line(Language const& language, std::string_view line, TokenizerState& state, std::uint64_t base, std::vector<CodeSpan>& out)
{
    Scanner(language, line, state, base, out).run();
}

std::vector<CodeSpan> highlight_code(Language const& language, std::string_view text)
{
    std::vector<CodeSpan> spans;
    TokenizerState state;
    // Serves both as the position of the line and as the base of its spans: in "a\nb" the lines
    // start at 0 and 2. The line feed belongs to no line, so a comment over several lines gives
    // one span for each line that is not empty.
    std::size_t start = 0;
    while (true) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        tokenize_line(language, line, state, start, spans);
        // Tested after the line is scanned, so a last line without a line feed is coloured too.
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return spans;
}

}
