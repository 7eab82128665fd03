/*
 * Recognises the pieces of CommonMark syntax in raw text: block markers judged on one line, and
 * HTML tags, autolinks and link parts judged from a byte offset. Nothing here builds a tree or
 * copies text out for the caller; results are flags, kinds, or offsets into the same text, with an
 * empty optional, zero or false when the piece is not there. The line scanners stop at a given
 * line end, while the inline and link scanners may run to the end of the text. The tag scanners
 * serve both sides: HTML block detection calls them on text cut at the line end. State passes from
 * one call to the next only through the HtmlMemo flags the caller hands in.
 */
#include "commonmark/scan.hpp"

#include "commonmark/chars.hpp"
#include "commonmark/limits.hpp"

#include <algorithm>
#include <array>

namespace commonmark::scan {

using chars::is_ascii_alnum;
using chars::is_ascii_letter;
using chars::is_ascii_digit;
using chars::is_space_or_tab;

namespace {

// An empty range counts as blank. Line ends do not, so `end` has to lie before the line's own line
// end.
bool is_blank(std::string_view text, size_t at, size_t end)
{
    for (; at < end; ++at)
        if (!is_space_or_tab(text[at]))
            return false;
    return true;
}

// Folds only the text, so `word` must be given in lower case; an upper-case letter in it could
// never match.
bool starts_with_ci(std::string_view text, size_t at, std::string_view word)
{
    // Checked once here so the loop can index without a bound of its own.
    if (at + word.size() > text.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != word[i])
            return false;
    }
    return true;
}

// The whole word has to fit before `end`. Adding to `i` rather than subtracting from `end` keeps
// the unsigned arithmetic from wrapping when the range is shorter than the word.
bool contains_ci(std::string_view text, size_t at, size_t end, std::string_view word)
{
    for (size_t i = at; i + word.size() <= end; ++i)
        if (starts_with_ci(text, i, word))
            return true;
    return false;
}

// Wider than is_space_or_tab, as it takes line ends too: tags and labels may run over lines, block
// markers may not.
bool is_whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Names that open an HTML block of kind 6. They are compared with a lowered name, so they must be
// lower case. The search is linear and does not depend on their order, but the array length is
// written out and has to change with the list.
constexpr std::array<std::string_view, 62> BLOCK_TAGS = {"address", "article", "aside", "base",
    "basefont", "blockquote", "body", "caption", "center", "col", "colgroup", "dd", "details",
    "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
    "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr", "html",
    "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes", "ol",
    "optgroup", "option", "p", "param", "search", "section", "summary", "table", "tbody", "td",
    "tfoot", "th", "thead", "title", "tr", "track", "ul"};

// Names that open a block of kind 1 when they stand in an opening tag. html_block_end looks for
// the closing tags of these same four, so the two lists go together.
constexpr std::array<std::string_view, 4> RAW_TAGS = {"pre", "script", "style", "textarea"};

// Returns `at` itself when no name starts there, which is how callers tell a missing name. Digits
// and hyphens count after the first letter, so "h1" is read whole.
size_t tag_name_end(std::string_view text, size_t at)
{
    if (at >= text.size() || !is_ascii_letter(text[at]))
        return at;
    ++at;
    while (at < text.size() && (is_ascii_alnum(text[at]) || text[at] == '-'))
        ++at;
    return at;
}

size_t skip_whitespace(std::string_view text, size_t at)
{
    while (at < text.size() && is_whitespace(text[at]))
        ++at;
    return at;
}

// Finds `needle` from `at`; remembers in `absent` when it is nowhere after.
std::optional<size_t> find_end(std::string_view text, size_t at, std::string_view needle, bool& absent)
{
    // The flag stays right only while later searches use the same text and start no further left.
    // It keeps a text full of unclosed openers from being searched to its end for each one.
    if (absent)
        return std::nullopt;
    size_t found = text.find(needle, at);
    if (found == std::string_view::npos) {
        absent = true;
        return std::nullopt;
    }
    return found + needle.size();
}

} // namespace

// Reads text[at] unchecked, so the caller must pass a position inside the text. Spaces and tabs
// may lie between the markers: "* * *" counts three and passes, "**" or "*-*" does not.
bool thematic_break(std::string_view text, size_t at, size_t line_end)
{
    char c = text[at];
    if (c != '*' && c != '-' && c != '_')
        return false;
    size_t count = 0;
    for (size_t i = at; i < line_end; ++i) {
        if (text[i] == c)
            ++count;
        else if (!is_space_or_tab(text[i]))
            return false;
    }
    return count >= 3;
}

std::optional<AtxHeading> atx_heading(std::string_view text, size_t at, size_t line_end)
{
    size_t i = at;
    // Counting up to seven is enough to tell a run that is too long from level 6, without walking
    // a long row of "#".
    while (i < line_end && text[i] == '#' && i - at < 7)
        ++i;
    size_t level = i - at;
    if (level == 0 || level > 6)
        return std::nullopt;
    // "#foo" is no heading, but a bare "#" at the line end is, with empty content.
    if (i < line_end && !is_space_or_tab(text[i]))
        return std::nullopt;
    while (i < line_end && is_space_or_tab(text[i]))
        ++i;
    size_t end = line_end;
    while (end > i && is_space_or_tab(text[end - 1]))
        --end;
    // An optional closing sequence of "#" preceded by a space or tab.
    size_t hashes = end;
    while (hashes > i && text[hashes - 1] == '#')
        --hashes;
    // The content was nothing but "#", as in "## ##", so the heading is empty. This case comes
    // first because there is no content character before the run to look at.
    if (hashes == i)
        end = i;
    else if (hashes < end && is_space_or_tab(text[hashes - 1])) {
        // For "# foo ##" the run starts at 6 after a space, so the content ends at 6 and is then
        // trimmed to 5. In "# foo#" the run follows a letter and stays part of the content.
        end = hashes;
        while (end > i && is_space_or_tab(text[end - 1]))
            --end;
    }
    return AtxHeading {static_cast<uint8_t>(level), i, end};
}

std::optional<Fence> opening_fence(std::string_view text, size_t at, size_t line_end)
{
    char c = text[at];
    if (c != '`' && c != '~')
        return std::nullopt;
    size_t i = at;
    while (i < line_end && text[i] == c)
        ++i;
    if (i - at < 3)
        return std::nullopt;
    Fence fence {c, i - at, 0, 0};
    while (i < line_end && is_space_or_tab(text[i]))
        ++i;
    size_t end = line_end;
    while (end > i && is_space_or_tab(text[end - 1]))
        --end;
    // A backtick in the info string means inline code, as in "```a```", and not a fence. Tilde
    // fences have no such limit.
    if (c == '`' && std::find(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end), '`')
            != text.begin() + static_cast<std::ptrdiff_t>(end))
        return std::nullopt;
    fence.info_start = i;
    fence.info_end = end;
    return fence;
}

// `character` and `length` are those of the opening fence. The closing run may be longer but not
// shorter, and nothing except spaces and tabs may follow it, so "``` x" does not close.
bool closing_fence(std::string_view text, size_t at, size_t line_end, char character, size_t length)
{
    size_t i = at;
    while (i < line_end && text[i] == character)
        ++i;
    return i - at >= length && is_blank(text, i, line_end);
}

// Gives the heading level, or 0 for none. A line such as "---" passes here and in thematic_break
// as well, so the caller has to decide by context which one it asks first.
uint8_t setext_underline(std::string_view text, size_t at, size_t line_end)
{
    char c = text[at];
    if (c != '=' && c != '-')
        return 0;
    size_t i = at;
    while (i < line_end && text[i] == c)
        ++i;
    if (!is_blank(text, i, line_end))
        return 0;
    return c == '=' ? 1 : 2;
}

// Returns the kind of HTML block, 1 to 7, or 0. The kind has to be kept and passed to
// html_block_end, since it decides what ends the block.
uint8_t html_block_start(std::string_view text, size_t at, size_t line_end, bool in_paragraph)
{
    if (text[at] != '<' || at + 1 >= line_end)
        return 0;
    // Cutting the text at the line end keeps the tag scanners below from finding the rest of a tag
    // on the next line.
    std::string_view line = text.substr(0, line_end);
    size_t i = at + 1;
    if (line[i] == '!') {
        if (starts_with_ci(line, i, "!--"))
            return 2;
        // The prefix is matched in any case, but only the upper-case spelling opens a block.
        if (starts_with_ci(line, i, "![cdata["))
            return line.substr(i, 8) == "![CDATA[" ? 5 : 0;
        if (i + 1 < line_end && is_ascii_letter(line[i + 1]))
            return 4;
        return 0;
    }
    if (line[i] == '?')
        return 3;
    bool closing = line[i] == '/';
    if (closing)
        ++i;
    size_t name_end = tag_name_end(line, i);
    if (name_end == i)
        return 0;
    std::string name(line.substr(i, name_end - i));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    // A name that ends the line is treated as if white space followed, so "<div" alone is enough
    // for kind 6.
    char after = name_end < line_end ? line[name_end] : '\n';
    if (!closing && std::find(RAW_TAGS.begin(), RAW_TAGS.end(), name) != RAW_TAGS.end()
        && (is_whitespace(after) || after == '>'))
        return 1;
    // Kind 6 needs only the name and the character after it, not a complete tag, and takes closing
    // tags too. A slash counts only directly before ">", as in "<hr/>".
    if (std::find(BLOCK_TAGS.begin(), BLOCK_TAGS.end(), name) != BLOCK_TAGS.end()
        && (is_whitespace(after) || after == '>' || (after == '/' && name_end + 1 < line_end && line[name_end + 1] == '>')))
        return 6;
    // Kind 7 cannot interrupt a paragraph; the kinds tested above can.
    if (in_paragraph)
        return 0;
    // Any other name needs a complete tag with nothing but spaces and tabs after it on the line.
    auto end = closing ? closing_tag(line, at) : open_tag(line, at);
    if (end && is_blank(line, *end, line_end))
        return 7;
    return 0;
}

// Tells whether this line holds the end of a block of `kind`. For kind 1 any of the four closing
// tags will do, whichever tag opened the block. Kinds 6 and 7 have no end marker, so the answer
// for them is false and the caller must end them another way.
bool html_block_end(std::string_view text, size_t at, size_t line_end, uint8_t kind)
{
    switch (kind) {
    case 1:
        return contains_ci(text, at, line_end, "</script>") || contains_ci(text, at, line_end, "</pre>")
            || contains_ci(text, at, line_end, "</style>") || contains_ci(text, at, line_end, "</textarea>");
    case 2:
        return text.substr(at, line_end - at).find("-->") != std::string_view::npos;
    case 3:
        return text.substr(at, line_end - at).find("?>") != std::string_view::npos;
    case 4:
        return text.substr(at, line_end - at).find('>') != std::string_view::npos;
    case 5:
        return text.substr(at, line_end - at).find("]]>") != std::string_view::npos;
    default:
        return false;
    }
}

// Takes `at` to be the position of "<" without checking it, and returns the position just past
// ">". Each turn of the loop either ends the tag or reads one attribute, leaving `i` right behind
// it.
std::optional<size_t> open_tag(std::string_view text, size_t at)
{
    size_t i = tag_name_end(text, at + 1);
    if (i == at + 1)
        return std::nullopt;
    for (;;) {
        size_t ws_end = skip_whitespace(text, i);
        if (ws_end >= text.size())
            return std::nullopt;
        if (text[ws_end] == '>')
            return ws_end + 1;
        if (text[ws_end] == '/')
            return ws_end + 1 < text.size() && text[ws_end + 1] == '>' ? std::optional(ws_end + 2) : std::nullopt;
        // Tested after ">" and "/", which need no space before them: "<a>" and "<a/>" pass, while
        // `<a b="x"c>` fails at "c".
        if (ws_end == i)
            return std::nullopt; // attributes need white space before them
        char c = text[ws_end];
        if (!is_ascii_letter(c) && c != '_' && c != ':')
            return std::nullopt;
        i = ws_end + 1;
        while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '_' || text[i] == '.' || text[i] == ':' || text[i] == '-'))
            ++i;
        // An optional value.
        size_t eq = skip_whitespace(text, i);
        // `i` moves on only when "=" is found. In "<a b c>" the look-ahead reaches "c", but `i`
        // stays behind "b", so the next turn still sees the space that must come before "c".
        if (eq < text.size() && text[eq] == '=') {
            size_t v = skip_whitespace(text, eq + 1);
            if (v >= text.size())
                return std::nullopt;
            char q = text[v];
            if (q == '"' || q == '\'') {
                // Quoted values have no escapes; the next quote of the same kind ends them, and
                // line ends may lie between.
                size_t close = text.find(q, v + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                i = close + 1;
            } else {
                size_t e = v;
                while (e < text.size() && !is_whitespace(text[e]) && text[e] != '"' && text[e] != '\''
                    && text[e] != '=' && text[e] != '<' && text[e] != '>' && text[e] != '`')
                    ++e;
                // An "=" with no value after it, as in "<a b=>", spoils the whole tag.
                if (e == v)
                    return std::nullopt;
                i = e;
            }
        }
    }
}

// Allows white space after the name but no attributes: "</a >" passes, "</a b>" does not.
std::optional<size_t> closing_tag(std::string_view text, size_t at)
{
    if (at + 1 >= text.size() || text[at + 1] != '/')
        return std::nullopt;
    size_t i = tag_name_end(text, at + 2);
    if (i == at + 2)
        return std::nullopt;
    i = skip_whitespace(text, i);
    if (i < text.size() && text[i] == '>')
        return i + 1;
    return std::nullopt;
}

// Picks the form by the character after "<" and returns the position past its end. `memo` belongs
// to one text: its flags record which end markers are known to be absent from the rest, so it must
// start fresh for another text.
std::optional<size_t> inline_html(std::string_view text, size_t at, HtmlMemo& memo)
{
    if (at + 1 >= text.size())
        return std::nullopt;
    char c = text[at + 1];
    if (c == '/')
        return closing_tag(text, at);
    if (c == '?')
        return find_end(text, at + 2, "?>", memo.no_processing_end);
    if (c == '!') {
        if (text.substr(at, 4) == "<!--") {
            // "<!-->" and "<!--->" are whole comments. They are tested first because the search
            // below starts after "<!--" and would miss an end that shares its hyphens.
            if (text.substr(at + 4, 1) == ">")
                return at + 5;
            if (text.substr(at + 4, 2) == "->")
                return at + 6;
            return find_end(text, at + 4, "-->", memo.no_comment_end);
        }
        if (text.substr(at, 9) == "<![CDATA[")
            return find_end(text, at + 9, "]]>", memo.no_cdata_end);
        if (at + 2 < text.size() && is_ascii_letter(text[at + 2]))
            return find_end(text, at + 2, ">", memo.no_declaration_end);
        return std::nullopt;
    }
    return open_tag(text, at);
}

std::optional<size_t> uri_autolink(std::string_view text, size_t at)
{
    size_t i = at + 1;
    size_t scheme_start = i;
    if (i >= text.size() || !is_ascii_letter(text[i]))
        return std::nullopt;
    while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '+' || text[i] == '.' || text[i] == '-'))
        ++i;
    size_t scheme_length = i - scheme_start;
    // Schemes have 2 to 32 characters, so "<a:b>" is no autolink.
    if (scheme_length < 2 || scheme_length > 32 || i >= text.size() || text[i] != ':')
        return std::nullopt;
    for (++i; i < text.size(); ++i) {
        // Unsigned, so that bytes of 0x80 and above in UTF-8 text do not turn negative and fall
        // under the control character test.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '>')
            return i + 1;
        if (c <= ' ' || c == '<' || c == 0x7F)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<size_t> email_autolink(std::string_view text, size_t at)
{
    static constexpr std::string_view LOCAL = ".!#$%&'*+/=?^_`{|}~-";
    size_t i = at + 1;
    size_t local_start = i;
    while (i < text.size() && (is_ascii_alnum(text[i]) || LOCAL.find(text[i]) != std::string_view::npos))
        ++i;
    if (i == local_start || i >= text.size() || text[i] != '@')
        return std::nullopt;
    ++i;
    for (;;) {
        size_t label_start = i;
        // A label stops at 63 characters. A 64th is then neither ">" nor ".", so the address is
        // refused below.
        while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '-') && i - label_start < 63)
            ++i;
        if (i == label_start || text[label_start] == '-' || text[i - 1] == '-')
            return std::nullopt;
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == '>')
            return i + 1;
        if (text[i] != '.')
            return std::nullopt;
        ++i;
    }
}

// In a returned Part the first two offsets bound the content and the third is where reading goes
// on. The bracketed form leaves "<" and ">" out of the content and may be empty; the bare form may
// not.
std::optional<Part> link_destination(std::string_view text, size_t at)
{
    if (at < text.size() && text[at] == '<') {
        for (size_t i = at + 1; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\\' && i + 1 < text.size() && chars::is_ascii_punctuation(text[i + 1]))
                ++i;
            else if (c == '>')
                return Part {at + 1, i, i + 1};
            else if (c == '<' || c == '\n' || c == '\r')
                return std::nullopt;
        }
        // An unclosed "<" is a failure and is not tried again as a bare destination.
        return std::nullopt;
    }
    int depth = 0;
    size_t i = at;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' && i + 1 < text.size() && chars::is_ascii_punctuation(text[i + 1])) {
            ++i;
        } else if (c == '(') {
            if (++depth > limits::MAX_DESTINATION_PARENS)
                return std::nullopt;
        } else if (c == ')') {
            // An unmatched ")" belongs to the link around the destination: in "/a(b)c)" the inner
            // pair is kept and the scan stops at 6.
            if (depth == 0)
                break;
            --depth;
        } else if (c <= ' ' || c == 0x7F) {
            break;
        }
    }
    if (i == at || depth != 0)
        return std::nullopt;
    return Part {at, i, i};
}

// Line ends pass as ordinary characters, so a title may span lines. In the form with parentheses
// an unescaped "(" inside is refused, where a quoted title may hold one.
std::optional<Part> link_title(std::string_view text, size_t at)
{
    if (at >= text.size())
        return std::nullopt;
    char open = text[at];
    char close = open == '(' ? ')' : open;
    if (open != '"' && open != '\'' && open != '(')
        return std::nullopt;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && chars::is_ascii_punctuation(text[i + 1]))
            ++i;
        else if (c == close)
            return Part {at + 1, i, i + 1};
        else if (open == '(' && c == '(')
            return std::nullopt;
    }
    return std::nullopt;
}

// Refuses an unescaped "[" inside and a label of white space alone, so "[]" and "[ ]" fail. An
// escaped bracket neither opens nor closes anything and makes the label count as filled.
std::optional<Part> link_label(std::string_view text, size_t at)
{
    if (at >= text.size() || text[at] != '[')
        return std::nullopt;
    bool blank = true;
    // The bound counts content bytes, backslashes included. It still lets the "]" after a label of
    // exactly the greatest length be read, and keeps an unclosed "[" from costing a scan of the
    // whole text.
    for (size_t i = at + 1; i < text.size() && i - at - 1 <= limits::MAX_LABEL_LENGTH; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && chars::is_ascii_punctuation(text[i + 1])) {
            blank = false;
            ++i;
        } else if (c == '[') {
            return std::nullopt;
        } else if (c == ']') {
            if (blank)
                return std::nullopt;
            return Part {at + 1, i, i + 1};
        } else if (!is_whitespace(c)) {
            blank = false;
        }
    }
    return std::nullopt;
}

// Stops before a second line end, so a blank line is never crossed: from the start of " \n \n" it
// returns 3, the second "\n". With nothing to skip it returns `at`.
size_t spaces_and_one_line_end(std::string_view text, size_t at)
{
    while (at < text.size() && is_space_or_tab(text[at]))
        ++at;
    if (at < text.size() && text[at] == '\n') {
        ++at;
        while (at < text.size() && is_space_or_tab(text[at]))
            ++at;
    }
    return at;
}

} // namespace commonmark::scan
