// The lists derived from all scans at once. A whole rebuild goes through every file, a
// few at a time in steps, into lists of its own; over the same files of the library, a
// later rebuild takes out what the changed files added and adds what their new scans
// give, in the places a whole rebuild would put them.

#include "app/indexes/todo_index.hpp"

#include "library/link_keys.hpp"
#include "tags/tags.hpp"

#include <algorithm>

namespace app::indexes {

namespace {

using File = library::TreeEntry::File;
using Walk = std::vector<File const*>;
using library::Path;

Walk library_files(std::vector<SharedNotebook> const& notebooks)
{
    Walk files;
    for (auto const& notebook : notebooks)
        library::collect_files(notebook->tree, files);
    return files;
}

// The files in the same order under the same names: the places of the last build hold.
bool same_walk(Walk const& a, Walk const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](File const* x, File const* y) {
        return x->path.native() == y->path.native() && x->name == y->name && x->name_lower == y->name_lower && x->kind == y->kind;
    });
}

// Puts the file's backlinks after those of the files before it in the walk (`order`).
void add_backlinks(TodoIndex& index, File const& file, std::size_t order, FileScan const& scan)
{
    if (scan.link_names.empty())
        return;
    // The keys that name the file itself, worked out once for all its links.
    auto const own_keys = library::link_keys::of_file(file.path);
    for (auto const& name : scan.link_names) {
        auto node = std::find_if(scan.node_links.begin(), scan.node_links.end(), [&](auto const& link) { return link.name == name; });
        bool from_node = node != scan.node_links.end();
        // A note does not link back to itself; a map's node naming the map does.
        if (!from_node && std::find(own_keys.begin(), own_keys.end(), name) != own_keys.end())
            continue;
        auto& list = index.backlinks[name];
        auto& orders = index.built.backlink_orders[name];
        auto at = std::upper_bound(orders.begin(), orders.end(), order) - orders.begin();
        list.insert(list.begin() + at, Backlink { from_node, from_node ? node->key.value : 0, file.path.native() });
        orders.insert(orders.begin() + at, order);
    }
}

// Takes out the backlinks of the changed files from the lists of these names.
void remove_backlinks(TodoIndex& index, std::unordered_set<std::string> const& names, std::unordered_set<std::size_t> const& changed)
{
    for (auto const& name : names) {
        auto list = index.backlinks.find(name);
        if (list == index.backlinks.end())
            continue;
        auto& orders = index.built.backlink_orders[name];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (changed.contains(orders[i]))
                continue;
            if (kept != i) // a string moved onto itself may come out empty
                list->second[kept] = std::move(list->second[i]);
            orders[kept++] = orders[i];
        }
        list->second.resize(kept);
        orders.resize(kept);
        if (kept == 0) {
            index.backlinks.erase(list);
            index.built.backlink_orders.erase(name);
        }
    }
}

std::optional<NoteTodos> note_todos(File const& file, FileScan const& scan)
{
    if (scan.todos->empty())
        return std::nullopt;
    auto unchecked = static_cast<std::size_t>(std::count_if(scan.todos->begin(), scan.todos->end(), [](auto const& t) { return !t.checked; }));
    return NoteTodos { file.path, file.name, scan.todos, scan.tags, unchecked };
}

// Counts (or, with -1, uncounts) a file's tags: each tag and each of its ancestors once
// per file, and each spelling of a tag once per file.
void count_tags(TodoIndex& index, FileScan const& scan, int sign)
{
    std::unordered_set<std::string> in_file;
    std::unordered_set<std::string> spelled;
    auto add = [sign](std::size_t& count) {
        count = sign > 0 ? count + 1 : count - 1;
        return count == 0;
    };
    auto meet = [&](std::string const& tag) {
        auto const lower = ::tags::tag_key(tag);
        if (spelled.insert(tag).second) {
            auto& spellings = index.built.spellings[lower];
            if (add(spellings[tag]))
                spellings.erase(tag);
            if (spellings.empty())
                index.built.spellings.erase(lower);
        }
        for (std::string_view text = lower;;) {
            if (in_file.emplace(text).second) {
                auto found = index.tag_counts.try_emplace(std::string(text), 0).first;
                if (add(found->second))
                    index.tag_counts.erase(found);
            }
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

// One spelling per tag, the one most files write (the first in byte order among equals),
// sorted by the lower-cased tag.
void store_tags(TodoIndex& index)
{
    std::vector<std::string> sorted;
    sorted.reserve(index.built.spellings.size());
    for (auto const& [lower, spellings] : index.built.spellings) {
        auto most = std::max_element(spellings.begin(), spellings.end(), [](auto const& a, auto const& b) { return a.second < b.second; });
        sorted.push_back(most->first);
    }
    if (sorted != *index.tags)
        index.tags = std::make_shared<std::vector<std::string> const>(std::move(sorted));
}

struct Change {
    Path const* path;
    FileScan const* before; // in `built.scans`, or none
    FileScan const* after; // in `files`, or none
};

std::vector<Change> changes_since_built(TodoIndex const& index)
{
    std::vector<Change> changes;
    std::size_t kept = 0;
    for (auto const& [path, scan] : index.files) {
        auto before = index.built.scans.find(path);
        if (before == index.built.scans.end()) {
            changes.push_back({ &path, nullptr, &scan });
            continue;
        }
        ++kept;
        if (!(before->second == scan))
            changes.push_back({ &path, &before->second, &scan });
    }
    if (kept < index.built.scans.size()) {
        for (auto const& [path, scan] : index.built.scans)
            if (!index.files.contains(path))
                changes.push_back({ &path, &scan, nullptr });
    }
    return changes;
}

// The changes of the named files only, each once, between the scans the lists were built
// from and the index's.
std::vector<Change> changes_of(TodoIndex const& index, TodoIndex::Built const& built, std::vector<Path> const& paths)
{
    std::vector<Change> changes;
    PathSet seen;
    for (auto const& path : paths) {
        if (!seen.insert(path).second)
            continue;
        auto after = index.files.find(path);
        auto before = built.scans.find(path);
        auto const* now = after == index.files.end() ? nullptr : &after->second;
        auto const* then = before == built.scans.end() ? nullptr : &before->second;
        if (!now && !then)
            continue;
        if (now && then && *now == *then)
            continue;
        changes.push_back({ now ? &after->first : &before->first, then, now });
    }
    return changes;
}

// Takes the changed files' entries out of the notes with todos and puts the added ones in
// at their places in the walk, in place: the entries before the first change stay where
// they are, so an answer of a few files late in the walk moves a few entries.
void replace_notes_with_todos(TodoIndex& index, std::unordered_set<std::size_t> const& changed, std::vector<std::pair<std::size_t, NoteTodos>> added)
{
    std::sort(added.begin(), added.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<std::size_t> gone(changed.begin(), changed.end());
    std::sort(gone.begin(), gone.end());
    auto& notes = index.notes_with_todos;
    auto& orders = index.built.todo_orders;
    auto const from_order = std::min(gone.empty() ? SIZE_MAX : gone.front(), added.empty() ? SIZE_MAX : added.front().first);
    auto const first = static_cast<std::size_t>(std::lower_bound(orders.begin(), orders.end(), from_order) - orders.begin());
    // The entries from the first change on, without the changed files'.
    auto next_gone = gone.begin();
    std::size_t kept = first;
    for (std::size_t i = first; i < orders.size(); ++i) {
        while (next_gone != gone.end() && *next_gone < orders[i])
            ++next_gone;
        if (next_gone != gone.end() && *next_gone == orders[i])
            continue;
        if (kept != i) {
            notes[kept] = std::move(notes[i]);
            orders[kept] = orders[i];
        }
        ++kept;
    }
    // The added ones merged in from the back; the changed files' orders are none of the kept.
    notes.resize(kept + added.size());
    orders.resize(kept + added.size());
    auto at = notes.size();
    auto from = kept;
    for (auto add = added.size(); add > 0;) {
        --at;
        if (from > first && orders[from - 1] > added[add - 1].first) {
            --from;
            notes[at] = std::move(notes[from]);
            orders[at] = orders[from];
        } else {
            --add;
            notes[at] = std::move(added[add].second);
            orders[at] = added[add].first;
        }
    }
}

void rebuild_changed(TodoIndex& index, std::vector<Change> const& changes)
{
    if (changes.empty())
        return;
    auto& built = index.built;
    // The changed files of the library by their order; what they linked to before.
    std::unordered_set<std::size_t> changed;
    std::unordered_set<std::string> relinked;
    for (auto const& change : changes) {
        auto place = built.order.find(*change.path);
        if (place == built.order.end())
            continue;
        changed.insert(place->second);
        if (change.before)
            relinked.insert(change.before->link_names.begin(), change.before->link_names.end());
    }
    remove_backlinks(index, relinked, changed);
    std::vector<std::pair<std::size_t, NoteTodos>> todos_added;
    for (auto const& change : changes) {
        if (change.before)
            count_tags(index, *change.before, -1);
        if (!change.after)
            continue;
        count_tags(index, *change.after, 1);
        // Outside the library a file adds only to the tags.
        auto place = built.order.find(*change.path);
        if (place == built.order.end())
            continue;
        auto const& file = *built.walk[place->second];
        add_backlinks(index, file, place->second, *change.after);
        if (auto todos = note_todos(file, *change.after))
            todos_added.emplace_back(place->second, std::move(*todos));
    }
    replace_notes_with_todos(index, changed, std::move(todos_added));
    store_tags(index);
    // Last, as the changes point into these records.
    std::vector<Path> gone;
    for (auto const& change : changes) {
        if (change.after)
            built.scans.insert_or_assign(*change.path, *change.after);
        else
            gone.push_back(*change.path);
    }
    for (auto const& path : gone)
        built.scans.erase(path);
}


// One file of the walk, into the build's lists; a path met again (nested notebooks) adds
// its backlinks and todos again, its scan and tags once.
void make_file(IndexBuild& build, TodoIndex const& index, std::size_t order, RebuildStep& step)
{
    auto& made = build.made;
    auto const& file = *made.built.walk[order];
    if (file.kind == library::DocumentKind::Note)
        made.note_names.insert(file.name_lower);
    made.resolver.add(&file);
    bool const first = made.built.order.emplace(file.path, order).second;
    build.unique = build.unique && first;
    auto const* scan = index.scan(file.path);
    if (first && (!scan || scan->modified != file.modified) && !index.scanning.contains(file.path))
        step.stale.push_back({ file.path, file.modified });
    if (!scan)
        return;
    add_backlinks(made, file, order, *scan);
    if (auto todos = note_todos(file, *scan)) {
        made.notes_with_todos.push_back(std::move(*todos));
        made.built.todo_orders.push_back(order);
    }
    if (first) {
        count_tags(made, *scan, 1);
        made.built.scans.emplace(file.path, *scan);
    }
}

// The scans of files outside the build's walk, dropped or counted as their tags. Every
// scan of the index was met in the walk unless the walk's scans and those changed since
// their step fall short of the index's.
void settle_unlisted(TodoIndex& index, IndexBuild& build, Unlisted unlisted)
{
    auto& built = build.made.built;
    auto listed = static_cast<std::ptrdiff_t>(built.scans.size());
    for (auto const& path : build.changed)
        if (built.order.contains(path))
            listed += std::ptrdiff_t(index.files.contains(path)) - std::ptrdiff_t(built.scans.contains(path));
    if (listed == static_cast<std::ptrdiff_t>(index.files.size()))
        return;
    if (unlisted == Unlisted::Drop) {
        std::erase_if(index.files, [&](auto const& entry) { return !built.order.contains(entry.first); });
        return;
    }
    for (auto const& [path, scan] : index.files) {
        if (built.order.contains(path))
            continue;
        count_tags(build.made, scan, 1);
        built.scans.emplace(path, scan);
    }
}

// The build's lists take the index's place.
void finish_build(TodoIndex& index, Unlisted unlisted, RebuildStep& step)
{
    auto build = std::move(index.building);
    auto& made = build->made;
    settle_unlisted(index, *build, unlisted);
    store_tags(made);
    made.built.notebooks = build->notebooks;
    if (!build->unique)
        made.built.walk.clear();
    index.notes_with_todos = std::move(made.notes_with_todos);
    index.backlinks = std::move(made.backlinks);
    index.note_names = std::move(made.note_names);
    index.tag_counts = std::move(made.tag_counts);
    if (*made.tags != *index.tags)
        index.tags = std::move(made.tags);
    index.built = std::move(made.built);
    index.resolver = std::move(made.resolver);
    index.note_names_ready = true;
    ++index.revision;
    // Without one place per file the changes met on the way are redone by a whole rebuild.
    if (!build->changed.empty()) {
        start_rebuild(index, build->notebooks);
        step.done = false;
    }
}

// The changes of files made already go into the build's lists at once, as they go into
// the index's; those of files still to make wait for their step, which reads their scan.
void update_build(TodoIndex& index, std::vector<Path> const& paths)
{
    auto& build = *index.building;
    auto& built = build.made.built;
    std::vector<Path> made;
    for (auto const& path : paths)
        if (built.order.contains(path))
            made.push_back(path);
    if (!build.unique)
        build.changed.insert(made.begin(), made.end());
    else
        rebuild_changed(build.made, changes_of(index, built, made));
}
}

void start_rebuild(TodoIndex& index, std::vector<SharedNotebook> const& notebooks)
{
    auto build = std::make_shared<IndexBuild>();
    build->notebooks = notebooks;
    build->made.built.walk = library_files(notebooks);
    build->number = ++index.rebuilds_started;
    build->made.built.order.reserve(build->made.built.walk.size());
    index.building = std::move(build);
}

RebuildStep rebuild_step(TodoIndex& index, std::size_t files, Unlisted unlisted)
{
    RebuildStep step;
    if (!index.building)
        return step;
    auto& build = *index.building;
    auto const size = build.made.built.walk.size();
    auto const end = build.made_files + std::min(files, size - build.made_files);
    for (; build.made_files < end; ++build.made_files)
        make_file(build, index, build.made_files, step);
    if (build.made_files < size) {
        step.done = false;
        return step;
    }
    finish_build(index, unlisted, step);
    return step;
}

bool rebuilding_over(TodoIndex const& index, std::vector<SharedNotebook> const& notebooks)
{
    return index.building && index.building->notebooks == notebooks;
}

void scan_changed(TodoIndex& index, Path const& path)
{
    if (index.building)
        update_build(index, { path });
}

void rebuild_index(TodoIndex& index, std::vector<SharedNotebook> const& notebooks)
{
    auto walk = library_files(notebooks);
    if (index.built.walk.empty() || !same_walk(walk, index.built.walk)) {
        start_rebuild(index, notebooks);
        while (!rebuild_step(index, walk.size(), Unlisted::Count).done) { }
        return;
    }
    // The notebooks that `walk` points into are kept by `built`.
    index.resolver = library::LinkResolver(walk);
    rebuild_changed(index, changes_since_built(index));
    // The same files, now in the trees of these notebooks.
    index.built.notebooks = notebooks;
    index.built.walk = std::move(walk);
    index.note_names_ready = true;
    ++index.revision;
}

bool built_over(TodoIndex const& index, std::vector<SharedNotebook> const& notebooks)
{
    return !index.built.walk.empty() && index.built.notebooks == notebooks;
}

bool update_index(TodoIndex& index, std::vector<SharedNotebook> const& notebooks, std::vector<Path> const& paths)
{
    if (rebuilding_over(index, notebooks)) {
        update_build(index, paths);
        return true;
    }
    if (!built_over(index, notebooks))
        return false;
    rebuild_changed(index, changes_of(index, index.built, paths));
    ++index.revision;
    return true;
}

}
