/*
 * Reads and edits the "key: value" header that may open a note, working on lines of text. split
 * takes the header out of its fences; view and colors read settings from it, and set_color returns
 * a changed copy. replace_block puts the fences back and stores the result as the model's first
 * block. Reading results such as KeyValue are views into the header, so that text must stay alive
 * while they are used.
 */
#include "note/front_matter.hpp"

#include "note/lines.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

namespace note::front_matter {

namespace {

constexpr std::string_view FENCE = "---";

// Lines of a header that can never be key lines: indented continuation lines,
// comments and list items.
bool is_skipped(std::string_view line)
{
    // The empty test comes first because the others read line[0]. A line starting with "-" covers
    // fences as well as list items.
    return line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '#' || line[0] == '-';
}

bool is_indented(std::string_view line)
{
    return !line.empty() && (line[0] == '\t' || line[0] == ' ');
}

// Calls `each(line)` for every line of the text, stopping when it returns false. An
// empty text is one empty line.
template<typename F>
void for_each_line(std::string_view text, F&& each)
{
    // The callback runs before the end test, so a last line without a break is visited too, and
    // "a\n" gives "a" and then an empty line. That is why splitting and joining with "\n" returns
    // the same text.
    std::size_t at = 0;
    while (true) {
        std::size_t const lf = lines::next_break(text, at);
        std::string_view const line = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        if (!each(line) || lf == std::string_view::npos)
            return;
        at = lf + 1;
    }
}

std::vector<std::string_view> line_views(std::string_view text)
{
    std::vector<std::string_view> out;
    for_each_line(text, [&](std::string_view line) {
        out.push_back(line);
        return true;
    });
    return out;
}

// A template so that it takes both views and owned strings. The index counts skipped lines as
// well, which color_cursor and set_color depend on. Keys are compared with their quotes, so a
// quoted "colors" is not found, and of duplicates the first wins.
template<typename Lines>
std::optional<std::size_t> find_key_line(Lines const& lines, std::string_view key)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view const line = lines[i];
        if (is_skipped(line))
            continue;
        auto const kv = parse_line(line);
        if (kv && kv->key == key)
            return i;
    }
    return std::nullopt;
}

bool needs_quotes(std::string_view key)
{
    if (key.empty() || key.back() == ' ')
        return true;
    if (key.find_first_of("\"'#,:[]{}") != std::string_view::npos)
        return true;
    // These characters matter only at the front: "-x" is quoted, "to-do" is not. The empty key has
    // returned above, so front() is valid.
    return std::string_view("@` !&*->?|").find(key.front()) != std::string_view::npos;
}

std::string written_key(std::string_view key)
{
    if (!needs_quotes(key))
        return std::string(key);
    std::string out = "\"";
    // parse_line ends a quoted key at the next matching quote and knows no escapes, so a double
    // quote inside would cut the key short. The key say "hi" is written as "say 'hi'", and
    // key_matches allows for the change.
    for (char c : key)
        out += c == '"' ? '\'' : c;
    out += '"';
    return out;
}

// A line of the colour map that holds (or may hold) an entry: not blank, no comment.
bool is_entry_line(std::string_view line)
{
    std::string_view const trimmed = unicode::chars::trim_start(line);
    return !trimmed.empty() && trimmed[0] != '#';
}

}

std::optional<std::string_view> split(std::string_view text)
{
    std::size_t const opening_end = lines::next_break(text, 0);
    // The opening fence must be the exact first line and be followed by a break, whereas the
    // closing one may have blanks after it.
    if (opening_end == std::string_view::npos || lines::first_line(text) != FENCE)
        return std::nullopt;
    std::size_t const body = opening_end + 1;

    std::size_t at = body;
    while (at <= text.size()) {
        std::size_t const lf = lines::next_break(text, at);
        std::size_t const end = lf == std::string_view::npos ? text.size() : lf;
        if (unicode::chars::trim_end(text.substr(at, end - at)) == FENCE) {
            // For "---\na: 1\n---" body is 4 and the closing fence starts at 9, so the slice is
            // "a: 1\n" and the loop takes off its break. Two fences with nothing between them give
            // an empty header, which is different from no header.
            std::string_view header = text.substr(body, at - body);
            while (!header.empty() && (header.back() == '\n' || header.back() == '\r'))
                header.remove_suffix(1);
            return header;
        }
        if (lf == std::string_view::npos)
            break;
        at = lf + 1;
    }
    return std::nullopt;
}

std::optional<KeyValue> parse_line(std::string_view line)
{
    if (line.empty())
        return std::nullopt;
    std::size_t from = 0;
    // A quoted key may hold colons, so the search for the separator starts after its closing
    // quote. A quote that is never closed makes the line no key line.
    if (line[0] == '"' || line[0] == '\'') {
        std::size_t const close = line.find(line[0], 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        from = close + 1;
    }
    std::size_t const colon = line.find(':', from);
    if (colon == std::string_view::npos)
        return std::nullopt;
    // Only the first colon separates: "time: 10:30" has the value "10:30".
    return KeyValue { unicode::chars::trim(line.substr(0, colon)), unicode::chars::trim(line.substr(colon + 1)) };
}

std::string_view unquote(std::string_view text)
{
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

std::optional<std::string> view(std::string_view header)
{
    std::optional<std::string> result;
    for_each_line(header, [&](std::string_view line) {
        if (is_skipped(line))
            return true;
        auto const kv = parse_line(line);
        if (!kv || kv->key != "view")
            return true;
        std::string_view const value = unquote(kv->value);
        if (!value.empty())
            result = std::string(value);
        // The first "view" key decides, even with an empty value, which leaves the result unset.
        return false;
    });
    return result;
}

ColorCursor color_cursor(std::string_view header, std::size_t colors_line)
{
    // The lines to skip include the "colors" line itself, hence + 1.
    return { header, 0, colors_line + 1, false };
}

std::optional<ColorEntry> next_color(ColorCursor& cursor)
{
    while (!cursor.finished) {
        if (cursor.at == std::string_view::npos)
            break;
        std::size_t const lf = lines::next_break(cursor.header, cursor.at);
        std::string_view const line = cursor.header.substr(cursor.at, lf == std::string_view::npos ? lf : lf - cursor.at);
        // The cursor moves on before the line is judged, so each continue below makes progress;
        // npos marks that the last line has been taken.
        cursor.at = lf == std::string_view::npos ? lf : lf + 1;
        if (cursor.skip > 0) {
            --cursor.skip;
            continue;
        }
        // A blank line may stand between entries, but any other line without indentation belongs
        // to the next key and ends the map for good.
        if (!is_indented(line)) {
            if (!unicode::chars::is_blank(line))
                cursor.finished = true;
            continue;
        }
        std::string_view const trimmed = unicode::chars::trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        auto const kv = parse_line(trimmed);
        if (!kv)
            continue;
        return ColorEntry { std::string(unquote(kv->key)), std::string(unquote(kv->value)) };
    }
    return std::nullopt;
}

std::vector<ColorEntry> colors(std::string_view header)
{
    auto const index = find_key_line(line_views(header), "colors");
    if (!index)
        return {};
    std::vector<ColorEntry> out;
    auto cursor = color_cursor(header, *index);
    while (auto entry = next_color(cursor))
        out.push_back(std::move(*entry));
    return out;
}

std::vector<std::string> lines(std::string_view header)
{
    std::vector<std::string> out;
    for_each_line(header, [&](std::string_view line) {
        out.emplace_back(line);
        return true;
    });
    return out;
}

bool key_matches(std::string_view stored, std::string_view key)
{
    if (stored == key)
        return true;
    if (stored.size() != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The replacement is one character for one, so equal lengths are a valid first test. The
        // key a"b matches a stored a'b.
        char const expected = key[i] == '"' ? '\'' : key[i];
        if (stored[i] != expected)
            return false;
    }
    return true;
}

std::string set_color(std::string_view header, std::string_view key, std::optional<std::string_view> color)
{
    // An empty header has no lines: a blank first line would end the front matter.
    auto all = header.empty() ? std::vector<std::string> {} : lines(header);
    // Reads *color, so it may be called only on the paths where a colour was given.
    auto const entry_line = [&] { return fmt::format("  {}: {}", written_key(key), *color); };
    auto const joined = [&] { return fmt::format("{}", fmt::join(all, "\n")); };

    auto const index = find_key_line(all, "colors");
    if (!index) {
        if (!color)
            return std::string(header);
        all.emplace_back("colors:");
        all.push_back(entry_line());
        return joined();
    }

    // The map runs to the first line that is neither indented nor blank. Its entries
    // are searched whole, so a comment or blank line between them hides no key.
    std::size_t const first = *index + 1;
    std::size_t end = first;
    while (end < all.size() && (is_indented(all[end]) || unicode::chars::is_blank(all[end])))
        ++end;
    std::size_t entries = 0;
    std::size_t after_last = first;
    std::optional<std::size_t> found;
    for (std::size_t i = first; i < end; ++i) {
        if (!is_entry_line(all[i]))
            continue;
        ++entries;
        // Remembers the place behind the last real entry, so that a new one goes in before any
        // blank lines or comments that trail the map.
        after_last = i + 1;
        auto const kv = parse_line(unicode::chars::trim(all[i]));
        // Only the first entry for a key is changed or removed; later duplicates stay.
        if (!found && kv && key_matches(unquote(kv->key), key))
            found = i;
    }

    if (found && color) {
        all[*found] = entry_line();
    } else if (found) {
        // The entry is erased before the "colors" line above it, so the smaller index is still
        // right. From "view: x", "colors:", "  a: red", removing a leaves just "view: x", as a map
        // without entries is not kept.
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(*found));
        if (entries == 1)
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(*index));
    } else if (color) {
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(after_last), entry_line());
    } else {
        return std::string(header);
    }
    return joined();
}

std::optional<std::size_t> key_line(std::vector<std::string> const& lines, std::string_view key)
{
    return find_key_line(lines, key);
}

void replace_block(doc::DocModel& model, std::string_view header)
{
    using doc::Block;
    using doc::BlockKind;
    auto& blocks = model.blocks;
    // A raw first block alone is not enough, since other raw Markdown can open a note; it must
    // also split as front matter.
    bool const has_header = !blocks.empty() && blocks.front()->kind.is(BlockKind::Tag::Raw)
        && split(blocks.front()->text).has_value();

    if (unicode::chars::is_blank(header)) {
        if (!has_header)
            return;
        blocks.erase(blocks.begin());
        // The model is left with at least one block, so there is still a place for the caret.
        if (blocks.empty())
            blocks.push_back(doc::share(Block::plain(BlockKind::paragraph(), {})));
        return;
    }

    // The new text is complete before the blocks change, so header may be a view into the block
    // that is about to be replaced.
    Block block = Block::plain(BlockKind::raw(), fmt::format("{}\n{}\n{}", FENCE, header, FENCE));
    if (has_header) {
        block.id = blocks.front()->id;
        block.source = blocks.front()->source;
        blocks.front() = doc::share(std::move(block));
        return;
    }
    // In an otherwise empty note the header takes the place of the single blank paragraph instead
    // of being put above it.
    bool const only_empty_paragraph = blocks.size() == 1 && blocks.front()->kind.is(BlockKind::Tag::Paragraph)
        && blocks.front()->depth == 0 && blocks.front()->text.empty();
    if (only_empty_paragraph)
        blocks.clear();
    blocks.insert(blocks.begin(), doc::share(std::move(block)));
}

}
