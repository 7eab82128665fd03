#include "app/todo_index.hpp"

#include "unicode/case.hpp"

#include <algorithm>

namespace app {

FileScan FileScan::of(library::todos::FileScan scan)
{
    return FileScan {
        std::make_shared<std::vector<library::todos::Todo> const>(std::move(scan.todos)),
        std::move(scan.links),
        std::move(scan.node_links),
        std::make_shared<std::vector<std::string> const>(std::move(scan.tags)),
        scan.modified,
        scan.todo_count,
        scan.board,
    };
}

FileScan const* TodoIndex::scan(library::Path const& path) const
{
    auto found = files.find(path);
    return found == files.end() ? nullptr : &found->second;
}

bool TodoIndex::is_open(library::Path const& note, std::size_t mark, bool checked) const
{
    // The mark is compared first as the cheaper test. Being held out wins over the rest, even over
    // having been checked recently.
    auto held_out = todo_held_out && todo_held_out->second == mark && base::paths::same(todo_held_out->first, note);
    if (held_out)
        return false;
    return !checked || recently_checked.contains(TodoKey { note, mark });
}

bool TodoIndex::is_note_name(std::string const& lower_name) const
{
    // Until the first rebuild any name passes, so a note that has not been listed yet is not
    // reported as missing.
    return !note_names_ready || note_names.contains(lower_name);
}

std::vector<Backlink> const& TodoIndex::backlinks_to(std::string const& lower_name) const
{
    // Static, so the reference returned for an unknown name stays valid, and looking a name up
    // adds nothing to the map.
    static std::vector<Backlink> const none;
    auto found = backlinks.find(lower_name);
    return found == backlinks.end() ? none : found->second;
}

namespace {

std::vector<library::TreeEntry::File const*> library_files(std::vector<SharedNotebook> const& notebooks)
{
    // The pointers lead into the notebooks' trees and are good only as long as those stay alive.
    std::vector<library::TreeEntry::File const*> files;
    for (auto const& notebook : notebooks)
        library::collect_files(notebook->tree, files);
    return files;
}

void add_backlinks(TodoIndex& index, library::TreeEntry::File const& file, FileScan const& scan)
{
    for (auto const& name : scan.link_names) {
        // A name that a node links to is filed as coming from the first such node, even if the
        // text links to it as well.
        auto node = std::find_if(scan.node_links.begin(), scan.node_links.end(), [&](auto const& link) { return link.name == name; });
        bool from_node = node != scan.node_links.end();
        // A note does not link back to itself; a map's node naming the map does.
        if (!from_node && name == file.name_lower)
            continue;
        // Without a node the key is 0, so readers must go by `from_node` and not by the key.
        index.backlinks[name].push_back(Backlink { from_node, from_node ? node->key.value : 0, file.path });
    }
}

void recount_tags(TodoIndex& index)
{
    std::vector<std::string> distinct;
    // Holds lower-cased tags across all notes: the first spelling met goes into `distinct`, and
    // later ones in other letter cases do not.
    std::unordered_set<std::string> seen;
    index.tag_counts.clear();
    for (auto const& [path, scan] : index.files) {
        std::unordered_set<std::string> in_file;
        auto meet = [&](std::string const& tag) {
            auto lower = unicode::to_lower(tag);
            if (seen.insert(lower).second)
                distinct.push_back(tag);
            // The tag and each of its ancestors count once per file.
            for (std::string_view text = lower;;) {
                // "a/b/c" counts for "a/b/c", "a/b" and "a". A further "a/d" in the same file adds
                // to "a/d" alone, as "a" is already in the set.
                if (in_file.emplace(text).second)
                    ++index.tag_counts[std::string(text)];
                auto slash = text.rfind('/');
                if (slash == std::string_view::npos)
                    break;
                text = text.substr(0, slash);
            }
        };
        std::for_each(scan.tags->begin(), scan.tags->end(), meet);
        for (auto const& todo : *scan.todos)
            std::for_each(todo.tags.begin(), todo.tags.end(), meet);
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(distinct.size());
    // `std::move` is only a cast here: the tag is taken when the pair is built, after `to_lower`
    // has read it.
    for (auto& tag : distinct)
        keyed.emplace_back(unicode::to_lower(tag), std::move(tag));
    std::sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& [lower, tag] : keyed)
        sorted.push_back(std::move(tag));
    // A new list replaces the old one, so whoever still holds the old one keeps it unchanged.
    index.tags = std::make_shared<std::vector<std::string> const>(std::move(sorted));
}

}

void rebuild_index(TodoIndex& index, std::vector<SharedNotebook> const& notebooks)
{
    auto files = library_files(notebooks);
    index.backlinks.clear();
    index.note_names.clear();
    for (auto const* file : files) {
        // Only documents of kind Note lend their names, while the backlinks below come from any
        // scanned file.
        if (file->kind == library::DocumentKind::Note)
            index.note_names.insert(file->name_lower);
        if (auto const* scan = index.scan(file->path))
            add_backlinks(index, *file, *scan);
    }
    index.note_names_ready = true;

    index.notes_with_todos.clear();
    for (auto const* file : files) {
        auto const* scan = index.scan(file->path);
        if (!scan || scan->todos->empty())
            continue;
        auto unchecked = static_cast<std::size_t>(std::count_if(scan->todos->begin(), scan->todos->end(), [](auto const& t) { return !t.checked; }));
        index.notes_with_todos.push_back(NoteTodos { file->path, file->name, scan->todos, scan->tags, unchecked });
    }
    recount_tags(index);
}

void resolve_todo_at_caret(TodoIndex& index)
{
    index.todo_held_out.reset();
    if (!index.todo_at_caret)
        return;
    auto const& caret = *index.todo_at_caret;
    auto const* scan = index.scan(caret.path);
    if (!scan || scan->checklist_count != caret.count)
        return;
    auto todo = std::find_if(scan->todos->begin(), scan->todos->end(), [&](auto const& t) { return t.index == caret.ordinal; });
    if (todo != scan->todos->end() && !todo->checked)
        index.todo_held_out = TodoKey { caret.path, todo->mark };
}

}
