/*
 * Makes file names out of titles, splits existing names, and finds free paths for new or moved
 * entries. Titles and edited names become a list of units that safe_name turns into one name, with
 * marked pieces of an existing name passing through byte for byte. Free names come from
 * first_free, which counts up from a number its caller holds. Finding a name does not reserve it,
 * so the creating functions rely on an operation that fails when the path is taken, and then count
 * on.
 */
#include "library/file_names.hpp"

#include "storage/storage.hpp"
#include "unicode/properties.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <vector>

namespace library {

namespace {

// Counted in units, not bytes: a kept mark is one unit however many bytes it has. The extension
// and a number are added later and do not count.
constexpr std::size_t LONGEST_NAME = 80;
constexpr std::string_view UNTITLED = "Untitled";

bool is_forbidden(char32_t c)
{
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    default:
        return false;
    }
}

// One character of a name being made: a character of a title, or the bytes of a
// mark the name on disk holds, which stay as they are.
struct Unit {
    char32_t c;
    // When not empty, these bytes are written and `c` is ignored. They are a view, so the name
    // they come from must outlive the unit.
    std::string_view kept {};
};

void add_chars(std::string_view text, std::vector<Unit>& units)
{
    for (std::size_t offset = 0; offset < text.size();)
        units.push_back({ unicode::decode_utf8(text, offset) });
}

// The rules of a name made from a title, over characters and kept marks alike.
std::string safe_name(std::vector<Unit> const& units)
{
    // Replace and collapse in one pass: a white-space or control character only marks
    // that a single space is due before the next kept character.
    std::vector<Unit> chars;
    // For the title " ..A: b  c " the first space is dropped with the dots, ":" becomes "-", the
    // double space becomes one, and the last is never written because nothing follows it: "A- b
    // c".
    bool space_due = false;
    for (Unit unit : units) {
        // Kept marks skip the character rules, but they do fill `chars`, so a dot after one is no
        // longer a leading dot.
        if (unit.kept.empty()) {
            if (is_forbidden(unit.c))
                unit.c = '-';
            if (unicode::is_bidi_control(unit.c))
                continue;
            if (unicode::is_control(unit.c) || unicode::is_white_space(unit.c)) {
                space_due = true;
                continue;
            }
            // Leading dots and spaces go, in any mix.
            if (chars.empty() && unit.c == '.') {
                space_due = false;
                continue;
            }
        }
        if (space_due && !chars.empty())
            chars.push_back({ U' ' });
        space_due = false;
        chars.push_back(unit);
    }
    if (chars.size() > LONGEST_NAME)
        chars.resize(LONGEST_NAME);
    // A space is added only together with the unit after it, so one can stand last only when the
    // cut fell between the two.
    while (!chars.empty() && chars.back().kept.empty() && chars.back().c == U' ')
        chars.pop_back();
    if (chars.empty())
        return std::string(UNTITLED);
    std::string name;
    for (auto const& unit : chars) {
        if (unit.kept.empty())
            unicode::append_utf8(name, unit.c);
        else
            name += unit.kept;
    }
    return name;
}

std::string candidate_name(std::string_view stem, std::string_view extension, unsigned number)
{
    std::string name(stem);
    if (number > 1)
        name += " " + std::to_string(number);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return name;
}

// `number` is both where the search starts and, on return, the number of the path given, so a
// caller that finds it taken after all can go on from there.
Path first_free(Path const& folder, std::string_view stem, std::string_view extension, std::optional<Path> const& own_path, unsigned& number)
{
    for (;; ++number) {
        auto candidate = folder / candidate_name(stem, extension, number);
        if (!storage::metadata(candidate))
            return candidate;
        if (own_path && same_resolved_path(*own_path, candidate))
            return candidate;
    }
}

}

std::string file_name_from_title(std::string_view title)
{
    std::vector<Unit> units;
    add_chars(title, units);
    return safe_name(units);
}

std::string retitled_name(std::string_view name, std::string_view edited)
{
    // The pieces whose shown form the edit left at its start and at its end are the
    // name's own; what lies between them is what was typed.
    auto const pieces = unicode::name_pieces(name);
    std::size_t front = 0;
    while (front < pieces.size() && edited.starts_with(pieces[front].shown()))
        edited.remove_prefix(pieces[front++].shown().size());
    // Matched text has already been cut from `edited` and `back` stops at `front`, so the two ends
    // cannot claim the same characters or pieces.
    std::size_t back = pieces.size();
    while (back > front && edited.ends_with(pieces[back - 1].shown()))
        edited.remove_suffix(pieces[--back].shown().size());

    std::vector<Unit> units;
    auto add_piece = [&](unicode::NamePiece const& piece) {
        if (piece.marked)
            units.push_back({ unicode::REPLACEMENT_CHARACTER, piece.bytes });
        else
            add_chars(piece.bytes, units);
    };
    for (std::size_t i = 0; i < front; ++i)
        add_piece(pieces[i]);
    add_chars(edited, units);
    for (std::size_t i = back; i < pieces.size(); ++i)
        add_piece(pieces[i]);
    return safe_name(units);
}

Path chosen_on_disk(std::optional<Path> const& source, Path const& chosen)
{
    if (!source)
        return chosen;
    auto const answer = name_on_disk(chosen);
    if (answer.stem.find("\uFFFD") == std::string::npos)
        return chosen;
    auto name = retitled_name(name_on_disk(*source).stem, answer.stem);
    // The extension and the folder come from the answer, so a change to either in the dialog
    // holds.
    if (!answer.extension.empty())
        name += "." + answer.extension;
    return chosen.parent_path() / name;
}

// Compares text without asking the disk, so it also works for paths that are gone. /n/a/x.md below
// /n gives a/x.md, while /n2/x.md is not below /n. A trailing slash on `folder` adds an empty
// component that would not match.
std::optional<Path> path_below(Path const& path, Path const& folder)
{
    auto it = path.begin();
    for (auto const& part : folder) {
        if (it == path.end() || *it != part)
            return std::nullopt;
        ++it;
    }
    Path rest;
    for (; it != path.end(); ++it)
        rest /= *it;
    return rest;
}

bool same_resolved_path(Path const& a, Path const& b)
{
    std::error_code error;
    // Resolving needs an existing entry, so a missing path equals nothing, not even itself.
    auto resolved_a = std::filesystem::canonical(a, error);
    if (error)
        return false;
    auto resolved_b = std::filesystem::canonical(b, error);
    return !error && resolved_a == resolved_b;
}

Path unique_path(Path const& folder, std::string_view stem, std::string_view extension, std::optional<Path> const& own_path)
{
    unsigned number = 1;
    return first_free(folder, stem, extension, own_path, number);
}

NameOnDisk name_on_disk(Path const& path)
{
    auto name = path.filename().native();
    if (name.empty() || name == "." || name == "..")
        return { std::string(UNTITLED), {} };
    auto dot = name.rfind('.');
    // Only the last dot splits: "a.b.md" gives "a.b" and "md", while ".plan" stays whole.
    if (dot == std::string::npos || dot == 0)
        return { name, {} };
    return { name.substr(0, dot), name.substr(dot + 1) };
}

std::string title_from_path(Path const& path)
{
    return unicode::from_utf8_lossy(name_on_disk(path).stem);
}

std::string shown_title(Path const& path)
{
    return unicode::shown_name(name_on_disk(path).stem);
}

std::string link_title(Path const& path)
{
    // The pieces are views of the stem: it must outlive the loop.
    std::string const stem = name_on_disk(path).stem;
    std::string title;
    for (auto const& piece : unicode::name_pieces(stem)) {
        std::size_t at = 0;
        bool const bidi_control = unicode::is_bidi_control(unicode::decode_utf8(piece.bytes, at));
        title += bidi_control ? piece.bytes : piece.shown();
    }
    return title;
}

base::Result<Path, base::IoError> create_at_unique_path(Path const& folder, std::string_view stem, std::string_view extension, CreateAt const& create)
{
    unsigned number = 1;
    for (;; ++number) {
        auto candidate = first_free(folder, stem, extension, std::nullopt, number);
        auto created = create(candidate);
        if (created)
            return candidate;
        // Only a taken name is worth another number; retrying on another error, such as a full
        // disk, might never end. If "plan 3.md" is taken between the search and `create`, the
        // search resumes at 4.
        if (created.error().kind != base::IoErrorKind::AlreadyExists)
            return base::Err { std::move(created).error() };
    }
}

base::Result<Path, base::IoError> move_to_free_name(Path const& path, Path const& folder, std::string_view stem, std::string_view extension)
{
    auto target = unique_path(folder, stem, extension, path);
    if (target == path)
        return target;
    // The target is the entry itself under another spelling. A rename that refuses taken names
    // could stop at the entry's own name, so a plain one is used.
    if (same_resolved_path(path, target)) {
        std::error_code error;
        std::filesystem::rename(path, target, error);
        if (error)
            return base::Err { base::IoError::from_errno(error.value()) };
        return target;
    }
    return create_at_unique_path(folder, stem, extension, [&](Path const& candidate) { return storage::rename_without_replacing(path, candidate); });
}

}
