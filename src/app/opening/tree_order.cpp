/*
 * Puts notebook trees into the sidebar's order, folders before files at each level.
 * set_entries_flag compares each notebook's sort_order mark with the wanted order, without
 * inspecting the tree, and replaces those that differ by copies that sort_tree has ordered.
 */
#include "app/opening/tree_order.hpp"

#include "unicode/case.hpp"

#include <algorithm>

namespace app::opening {

namespace {

using settings::SortOrder;

std::string const& name_of(library::TreeEntry const& entry)
{
    return entry.file() ? entry.file()->name : entry.folder()->name;
}

}

void sort_tree(std::vector<library::TreeEntry>& entries, SortOrder order)
{
    for (auto& entry : entries) {
        if (auto* folder = std::get_if<library::TreeEntry::Folder>(&entry.value))
            sort_tree(folder->children, order);
    }
    // Lower-cased once per entry, not once per comparison.
    std::vector<std::pair<std::string, library::TreeEntry>> keyed;
    keyed.reserve(entries.size());
    // std::move is only a cast here, so the name is still intact when to_lower reads it.
    for (auto& entry : entries)
        keyed.emplace_back(unicode::to_lower(name_of(entry)), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(), [order](auto const& a, auto const& b) {
        auto const* fa = a.second.file();
        auto const* fb = b.second.file();
        if (!fa != !fb)
            return !fa; // folders first
        // Files modified at 10 and 20 come out as 20, 10. Equal times fall through to the name,
        // and names equal in lower case keep their earlier order because the sort is stable.
        if (fa && order == SortOrder::Modified && fa->modified != fb->modified)
            return fa->modified > fb->modified;
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

void set_entries_flag(std::vector<indexes::SharedNotebook>& notebooks, SortOrder order)
{
    auto const wanted = static_cast<std::uint8_t>(order);
    for (auto& notebook : notebooks) {
        if (notebook->sort_order == wanted)
            continue;
        // Shared records stay as their other holders saw them; this one is a copy.
        auto sorted = std::make_shared<library::NotebookIndex>(*notebook);
        sort_tree(sorted->tree, order);
        sorted->sort_order = wanted;
        notebook = std::move(sorted);
    }
}

}
