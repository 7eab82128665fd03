/*
 * Rewrites the targets of wiki links in a note's text after the note they lead to was renamed or
 * moved. Parser events give each link's place; a link that passes the folder check and the
 * caller's test gets a new target, kept as an edit in offsets of the original text. The edits are
 * applied to a copy only once parsing has ended, as the parser reads the original.
 */
#include "note/wiki.hpp"

#include "commonmark/commonmark.hpp"
#include "tags/note_link.hpp"
#include "unicode/case.hpp"

#include <vector>

namespace note::wiki {

namespace {

// One pending replacement of a link's target.
struct LinkEdit {
    std::size_t target_start { 0 }; // right after "[["
    std::size_t target_end { 0 }; // where the "|" or "]" that ends it stands
    std::string new_target;
};

std::string folder_to_compare(std::string_view old_folder)
{
    std::string folder(old_folder);
    for (auto& c : folder) {
        if (c == '\\')
            c = '/';
    }
    return unicode::to_lower(folder);
}

// A link's folder part must name the old folder, or its last folders.
bool folder_matches(std::string_view target, std::string_view old_folder)
{
    auto folder = tags::link_folder(target);
    if (!folder || folder->empty())
        return true;
    // Only the link's side is lowered here, so `old_folder` must already have gone through
    // folder_to_compare.
    auto lowered = unicode::to_lower(*folder);
    // The slash keeps the match to whole folder names: for "work/notes", the link folder "notes"
    // matches and "otes" does not.
    return old_folder == lowered || old_folder.ends_with("/" + lowered);
}

// The target a link to the old note gets; none when it stays.
std::optional<std::string> new_target(std::string_view target, std::string_view old_name, std::string_view new_name, std::optional<MovedTo> const& moved)
{
    auto renamed = tags::relink(target, old_name, new_name);
    auto const folder = tags::link_folder(target);
    bool const names_folder = folder && !folder->empty();
    // When relink gives none the link stays, even if the note moved.
    if (!renamed || !moved || (!names_folder && !moved->bare_links))
        return renamed;
    std::string out = moved->target;
    // The fragment is carried over: with `moved->target` "B/New", "A/Old#Part" becomes
    // "B/New#Part".
    if (auto hash = target.find('#'); hash != std::string_view::npos)
        out += target.substr(hash);
    return out;
}

}

std::optional<std::string> rewrite_links(std::string_view text, std::string_view old_name, std::string_view new_name, std::string_view old_folder,
    TargetTest const& leads_there, std::optional<MovedTo> const& moved)
{
    auto folder = folder_to_compare(old_folder);
    std::vector<LinkEdit> edits;
    commonmark::Parser parser(text, commonmark::Options::notes());
    while (auto event = parser.next()) {
        if (event->kind != commonmark::EventKind::Start || event->tag != commonmark::Tag::Link || event->link_kind != commonmark::LinkKind::Wiki)
            continue;
        auto source = text.substr(event->range.start, event->range.size());
        if (!source.starts_with("[["))
            continue;
        auto inner = source.substr(2);
        auto target = inner.substr(0, inner.find_first_of("|]"));
        if (!folder_matches(target, folder) || (leads_there && !leads_there(target)))
            continue;
        auto renamed = new_target(target, old_name, new_name, moved);
        // An equal target makes no edit, so a text with no real change yields none instead of a
        // copy.
        if (!renamed || *renamed == target)
            continue;
        auto start = event->range.start + 2;
        // For "[[Old|x]]" at offset 10 the edit spans 12 to 15, leaving brackets and label alone.
        edits.push_back({ start, start + target.size(), std::move(*renamed) });
    }
    if (edits.empty())
        return std::nullopt;
    // From the back, so the offsets of the earlier edits stay valid.
    std::string rewritten(text);
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        rewritten.replace(it->target_start, it->target_end - it->target_start, it->new_target);
    return rewritten;
}

}
