#include "app/indexes/todo_index.hpp"

#include "base/siphash.hpp"

#include <algorithm>

namespace app::indexes {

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

// The pointer leads into the index and must not outlive the file's entry.
FileScan const* TodoIndex::scan(library::Path const& path) const
{
    auto found = files.find(path);
    return found == files.end() ? nullptr : &found->second;
}

bool TodoIndex::is_board(library::Path const& path) const
{
    auto const* found = scan(path);
    return found && found->board;
}

bool TodoIndex::is_held_out(library::Path const& note, std::size_t mark) const
{
    return todo_held_out && todo_held_out->second == mark && base::paths::same(todo_held_out->first, note);
}

bool TodoIndex::is_open(library::Path const& note, std::size_t mark, bool checked) const
{
    if (is_held_out(note, mark))
        return false;
    // Most checks ask with nothing clicked a moment ago: no key's path copied.
    if (recently_checked.empty())
        return !checked;
    auto const recent = recently_checked.find(TodoKey { note, mark });
    return recent == recently_checked.end() ? !checked : recent->second.open;
}

bool TodoIndex::is_completed(library::Path const& note, std::size_t mark, bool checked) const
{
    if (is_held_out(note, mark))
        return false;
    if (recently_checked.empty())
        return checked;
    auto const recent = recently_checked.find(TodoKey { note, mark });
    return recent == recently_checked.end() ? checked : !recent->second.open;
}

bool TodoIndex::is_note_name(std::string const& lower_name) const
{
    // Until the names are ready, every name passes as a note's.
    return !note_names_ready || note_names.contains(lower_name);
}

std::vector<Backlink> const& TodoIndex::backlinks_to(std::string const& lower_name) const
{
    static std::vector<Backlink> const none;
    auto found = backlinks.find(lower_name);
    return found == backlinks.end() ? none : found->second;
}

void resolve_todo_at_caret(TodoIndex& index)
{
    index.todo_held_out.reset();
    if (!index.todo_at_caret)
        return;
    auto const& caret = *index.todo_at_caret;
    auto const* scan = index.scan(caret.path);
    // A different checklist count means the scan and the caret's text disagree, so the ordinal
    // could pick another item; nothing is held out then.
    if (!scan || scan->checklist_count != caret.count)
        return;
    auto todo = std::find_if(scan->todos->begin(), scan->todos->end(), [&](auto const& t) { return t.index == caret.ordinal; });
    if (todo != scan->todos->end() && !todo->checked)
        index.todo_held_out = TodoKey { caret.path, todo->mark };
}

std::vector<std::size_t> held_order(TodoIndex const& index, std::vector<std::string_view> const& now, std::vector<std::string_view> const& before)
{
    std::vector<std::size_t> order(now.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (index.recently_checked.empty())
        return order;
    std::unordered_map<std::string_view, std::size_t> shown;
    for (std::size_t i = 0; i < before.size(); ++i)
        shown.emplace(before[i], i);
    std::vector<std::size_t> rank(now.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        auto const found = shown.find(now[i]);
        // Keys not shown before rank after all that were. With before a, b, c and now c, a, d the
        // ranks are 2, 0 and 5, giving the order 1, 0, 2.
        rank[i] = found == shown.end() ? before.size() + i : found->second;
    }
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
    return order;
}

std::uint64_t todo_check_key(library::Path const& note, std::size_t index)
{
    auto text = note.native();
    // The zero byte keeps the parts apart: without it, note "a1" with index 2 and note "a" with
    // index 12 would hash the same text.
    text.push_back('\0');
    text += std::to_string(index);
    return base::siphash13(text, 0x5349444542415221ULL, 0x544f444f53ULL);
}


std::function<bool(library::Path const&)> board_lookup(TodoIndex const& index)
{
    // Captures the index by reference: it must outlive the function, which sees later changes to
    // it.
    return [&index](library::Path const& path) { return index.is_board(path); };
}

PathSet board_notes(TodoIndex const& index)
{
    PathSet boards;
    for (auto const& [path, scan] : index.files)
        if (scan.board)
            boards.insert(path);
    return boards;
}

}
