/*
 * Turns the text of a link into a file to open, or into a folder and name for a note to create.
 * The link is broken into a lower-cased name and folder list, and candidate files are then offered
 * one at a time to a collector that keeps the closest match. The candidates come from walking
 * whole trees or from a map of files by name; both feed the same collector, so the rules of
 * matching live in one place. Files must be offered in tree order, because the first of several
 * equal ones wins.
 */
#include "library/linked_note.hpp"

#include "tags/note_link.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"

#include <algorithm>

namespace library {

namespace {

// The parts of a link text between "/" and "\", empty ones left out.
std::vector<std::string_view> link_components(std::string_view text)
{
    // The parts are views into the caller's text and are valid only as long as that text is.
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        auto end = text.find_first_of("/\\");
        auto part = text.substr(0, end);
        // "a//b/" gives "a" and "b": the doubled and the trailing separator leave empty pieces.
        if (!part.empty())
            parts.push_back(part);
        // This must come before the step past the separator: npos + 1 wraps to 0, so nothing would
        // be removed and the loop would not end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

// The folders of a path lower-cased, so that they compare as the link's do.
std::vector<std::string> lower_components(Path const& path)
{
    std::vector<std::string> parts;
    for (auto const& part : path)
        parts.push_back(unicode::to_lower(part.string()));
    return parts;
}

// What a link asks for: the lower-cased name, the lower-cased folders it names and
// the folders of the linking file.
struct LinkQuery {
    std::string name;
    std::vector<std::string> folder;
    // None when the linking file has no path; all candidates then count as equally near.
    std::optional<std::vector<std::string>> home;

    LinkQuery(std::optional<Path> const& from, std::string_view link)
        : name(unicode::to_lower(tags::link_target_name(link)))
    {
        if (auto part = tags::link_folder(link))
            for (auto component : link_components(*part))
                folder.push_back(unicode::to_lower(component));
        if (from)
            home = lower_components(from->parent_path());
    }
};

// Keeps the nearest of the candidates the link names.
class Nearest {
public:
    Nearest(LinkQuery const& query, LinkTargets targets)
        : m_query(query)
        , m_notes_only(targets == LinkTargets::NotesOnly)
    {
    }

    void consider(library::TreeEntry::File const& file)
    {
        if (file.name_lower != m_query.name || (m_notes_only && file.kind != library::DocumentKind::Note))
            return;
        auto at = lower_components(file.path.parent_path());
        auto const& folder = m_query.folder;
        // The link's folders must be the last folders of the file's path, so both lists are
        // compared from the back: "b" matches a file in /a/b but not one in /b/a. The size test
        // comes first because std::equal would otherwise read past the start of the shorter `at`.
        if (folder.size() > at.size() || !std::equal(folder.rbegin(), folder.rend(), at.rbegin()))
            return;
        std::size_t distance = 0;
        if (auto const& home = m_query.home) {
            // Counts the leading folders both paths share; the distance is the steps up from home
            // plus the steps down to the file. From /n/a/b to /n/c the root and "n" are shared, so
            // it is (4 - 2) + (3 - 2) = 3.
            auto shared = std::size_t(std::mismatch(home->begin(), home->end(), at.begin(), at.end()).first - home->begin());
            distance = (home->size() - shared) + (at.size() - shared);
        }
        bool const note = file.kind == library::DocumentKind::Note;
        bool const best_note = m_best && m_best->kind == library::DocumentKind::Note;
        // An equal distance replaces the best only when a note meets a non-note, which is why the
        // earlier file wins otherwise.
        bool better = !m_best || distance < m_distance || (distance == m_distance && note && !best_note);
        if (better) {
            m_best = &file;
            m_distance = distance;
            // A tie belongs to the file it was found against, so a new best starts without one.
            m_tied = false;
        } else if (distance == m_distance && note == best_note) {
            // A map as near as the best note does not get here and so makes no tie.
            m_tied = true;
        }
    }

    library::TreeEntry::File const* best() const { return m_best; }
    // Another file as near as the best one, behind it only in tree order.
    bool tied() const { return m_tied; }

private:
    // Held by reference, so the query must outlive this object; callers keep both as locals, the
    // query declared first.
    LinkQuery const& m_query;
    bool m_notes_only;
    library::TreeEntry::File const* m_best { nullptr };
    std::size_t m_distance { 0 };
    bool m_tied { false };
};

}

std::optional<Path> relative_link_path(std::string_view link)
{
    // A folder part (its leading "/" skipped) that starts with "\" names a drive's
    // root or a share, outside the notebook.
    auto folder = tags::link_folder(link);
    if (!folder || folder->starts_with('\\'))
        return std::nullopt;
    Path relative;
    for (auto part : link_components(*folder)) {
        if (part == ".." || part.find(':') != std::string_view::npos)
            return std::nullopt;
        // Joined in the link's own letter case, unlike the query's folders, because it becomes
        // part of a real path.
        relative /= Path(std::string(part));
    }
    return relative;
}

library::TreeEntry::File const* resolve_note_link(std::vector<std::vector<library::TreeEntry> const*> const& trees,
    std::optional<Path> const& map_path, std::string_view link, LinkTargets targets)
{
    LinkQuery const query(map_path, link);
    // One collector serves all the trees, so a nearer file in a later tree still beats one found
    // earlier.
    Nearest nearest(query, targets);
    for (auto const* tree : trees) {
        std::vector<library::TreeEntry const*> stack;
        // Entries are pushed last to first so that they pop first to last; with children pushed
        // the same way, the walk visits files depth first in tree order.
        for (auto entry = tree->rbegin(); entry != tree->rend(); ++entry)
            stack.push_back(&*entry);
        while (!stack.empty()) {
            auto const* entry = stack.back();
            stack.pop_back();
            if (auto const* file = entry->file()) {
                nearest.consider(*file);
            } else if (auto const* folder_entry = entry->folder()) {
                for (auto child = folder_entry->children.rbegin(); child != folder_entry->children.rend(); ++child)
                    stack.push_back(&*child);
            }
        }
    }
    return nearest.best();
}

LinkResolver::LinkResolver(std::vector<library::TreeEntry::File const*> const& files)
{
    for (auto const* file : files)
        add(file);
}

void LinkResolver::add(library::TreeEntry::File const* file)
{
    // Keyed by the same lower-cased name a query holds. Each list keeps the order of adding, which
    // decides between equals.
    m_by_name[file->name_lower].push_back(file);
}

library::TreeEntry::File const* LinkResolver::resolve(std::optional<Path> const& from, std::string_view link, LinkTargets targets) const
{
    LinkQuery const query(from, link);
    auto found = m_by_name.find(query.name);
    if (found == m_by_name.end())
        return nullptr;
    Nearest nearest(query, targets);
    for (auto const* file : found->second)
        nearest.consider(*file);
    return nearest.best();
}

bool LinkResolver::opens_alone(std::optional<Path> const& from, std::string_view link, library::TreeEntry::File const& file) const
{
    LinkQuery const query(from, link);
    auto found = m_by_name.find(query.name);
    if (found == m_by_name.end())
        return false;
    Nearest nearest(query, LinkTargets::AnyDocument);
    for (auto const* candidate : found->second)
        nearest.consider(*candidate);
    // Compares addresses, so `file` must be the very object given to the resolver; an equal copy
    // yields false.
    return nearest.best() == &file && !nearest.tied();
}

LinkedNote linked_note(std::optional<std::vector<std::vector<library::TreeEntry> const*>> const& trees,
    std::optional<Path> const& map_path, std::optional<Path> const& map_notebook, std::optional<Path> const& pane_notebook,
    std::string_view link)
{
    if (trees) {
        if (auto const* file = resolve_note_link(*trees, map_path, link, LinkTargets::NotesOnly))
            return OpenLinkedNote { file->path };
    }
    // Tried in order: the link's folders below the map's notebook, the map's own folder, the
    // pane's notebook. A link into "../x" from /n/m/a.md is refused as a relative path, so its
    // note goes to /n/m.
    std::optional<Path> folder;
    // Only a checked folder part is joined below the notebook.
    if (auto relative = relative_link_path(link); relative && map_notebook)
        folder = *map_notebook / *relative;
    else if (map_path)
        folder = map_path->parent_path();
    else
        folder = pane_notebook;
    if (!folder)
        return std::monostate {};
    return CreateLinkedNote { std::move(*folder), std::string(tags::link_target_name(link)) };
}

}
