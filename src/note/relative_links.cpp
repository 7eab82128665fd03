/*
 * Keeps a note's relative link and image destinations valid across a move by editing only the
 * bytes of those destinations. The rewriting function walks the parser's events, finds where each
 * destination lies in the text, and collects one edit for each that must change. A destination is
 * percent-decoded, resolved against the old folder, carried through the move, checked for
 * existence, then made relative to the new folder and encoded again. Nothing is kept between
 * calls; the file system is asked only through the caller's callback.
 */
#include "note/relative_links.hpp"

#include "base/paths.hpp"
#include "commonmark/commonmark.hpp"
#include "note/edit/percent.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace note::relative_links {

namespace {

// A replacement for the half-open byte range from start to end of the original text.
struct Edit {
    std::size_t start;
    std::size_t end;
    std::string text;
};

bool is_scheme_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// "https:", "mailto:", "data:" ... and a drive letter ("C:") both name no relative file.
bool has_scheme(std::string_view destination)
{
    // Only what precedes the first colon is tested, so "notes/a:b.md" has no scheme: its "/" is
    // not a scheme character. A leading colon names none either.
    auto colon = destination.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    return std::all_of(destination.begin(), destination.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char);
}

bool names_relative_file(std::string_view path)
{
    // The empty test also turns away a bare "#part", whose path part is empty.
    return !path.empty() && path.front() != '/' && path.front() != '\\' && !has_scheme(path);
}

// The bytes a destination cannot hold as they are; inside "<...>" a space may stay.
std::string encode(std::string_view path, bool in_angle_brackets)
{
    std::string out;
    for (char c : path) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters and pass
        // unescaped. "%" itself is escaped so that decoding gives the name back: "100%.md" becomes
        // "100%25.md".
        auto const byte = static_cast<unsigned char>(c);
        bool const escape = byte < 0x20 || byte == 0x7f || c == '%' || c == '<' || c == '>' || c == '\\'
            || (!in_angle_brackets && (c == ' ' || c == '(' || c == ')'));
        if (escape)
            out += fmt::format("%{:02X}", byte);
        else
            out += c;
    }
    return out;
}

// The destination's place in the text: none when the parser made it from escapes or
// references, as then its bytes are not the text's.
std::optional<std::size_t> offset_in(std::string_view text, std::string_view destination)
{
    if (destination.empty())
        return std::nullopt;
    // A destination the parser did not copy is a view into the text, so its address gives its
    // offset; one held elsewhere fails the range test.
    auto const* begin = text.data();
    auto const* at = destination.data();
    if (at < begin || at + destination.size() > begin + text.size())
        return std::nullopt;
    return static_cast<std::size_t>(at - begin);
}

// Gives the new spelling, or none to leave the destination alone. With "a/n.md" moved to
// "b/c/n.md", "../img/p.png" resolves to "img/p.png" and becomes "../../img/p.png".
std::optional<std::string> new_destination(std::string_view destination, bool in_angle_brackets, Path const& old_folder,
    Path const& new_folder, Move const& move, std::function<bool(Path const&)> const& exists)
{
    auto const hash = destination.find('#');
    auto const path_part = destination.substr(0, hash);
    if (!names_relative_file(path_part))
        return std::nullopt;
    Path const written(edit::percent_decode(path_part));
    // The target is resolved where the note lay before and only then moved, so a file that moved
    // along with the note is found at its new place.
    auto const target = follow((old_folder / written).lexically_normal(), move);
    if (!exists(target))
        return std::nullopt;
    auto const relative = target.lexically_relative(new_folder);
    // An empty result means no relative path leads there, as between different roots. Comparing
    // normalised paths leaves "./a.md" as written when "a.md" would reach the same file.
    if (relative.empty() || relative == written.lexically_normal())
        return std::nullopt;
    auto text = encode(relative.generic_string(), in_angle_brackets);
    if (hash != std::string_view::npos)
        text += destination.substr(hash);
    return text;
}

}

std::string encoded(std::string_view path)
{
    return encode(path, false);
}

Path follow(Path const& path, Move const& move)
{
    if (!base::paths::starts_with(path, move.from))
        return path;
    auto const rest = path.lexically_relative(move.from);
    // The path is the moved one itself; joining "." to the new place would leave a trailing
    // separator after normalising.
    if (rest.empty() || rest == ".")
        return move.to;
    return (move.to / rest).lexically_normal();
}

std::optional<std::string> rewrite(std::string_view text, Path const& old_folder, Path const& new_folder, Move const& move,
    std::function<bool(Path const&)> const& exists)
{
    using commonmark::LinkKind;
    // Filled in event order, which need not be text order: in "[![a](x.png)](y.md)" the link
    // starts before the image, yet its destination lies behind the image's. Hence the sort below.
    std::vector<Edit> edits;
    commonmark::Parser parser(text, commonmark::Options::notes());
    while (auto const* event = parser.advance()) {
        if (event->kind != commonmark::EventKind::Start || (event->tag != commonmark::Tag::Link && event->tag != commonmark::Tag::Image))
            continue;
        if (event->link_kind == LinkKind::Wiki || event->link_kind == LinkKind::Autolink || event->link_kind == LinkKind::Email)
            continue;
        // FIXME: reference links carry a copy of their definition's destination, so
        // the definitions are not rewritten.
        auto const start = offset_in(text, event->destination);
        if (!start)
            continue;
        auto const end = *start + event->destination.size();
        // Both brackets must touch the destination; then spaces and parentheses can stay unescaped
        // in the new one.
        bool const in_angle_brackets = *start > 0 && text[*start - 1] == '<' && end < text.size() && text[end] == '>';
        if (auto changed = new_destination(event->destination, in_angle_brackets, old_folder, new_folder, move, exists))
            edits.push_back({ *start, end, std::move(*changed) });
    }
    if (edits.empty())
        return std::nullopt;
    // From the back, so the offsets of the earlier edits stay valid.
    std::sort(edits.begin(), edits.end(), [](Edit const& a, Edit const& b) { return a.start < b.start; });
    std::string rewritten(text);
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        rewritten.replace(it->start, it->end - it->start, it->text);
    return rewritten;
}

}
