/*
 * Counts how often each name occurs, then marks the ones seen at least twice; the folder version
 * passes its rows' names through this and copies a folder for marked rows only.
 */
#include "base/shared_names.hpp"

#include <unordered_map>

namespace base {

std::vector<bool> shared_names(std::span<std::string_view const> names)
{
    // The keys are views, so no name's text is copied.
    std::unordered_map<std::string_view, std::size_t> counts(names.size());
    for (auto const name : names)
        ++counts[name];
    std::vector<bool> shared(names.size());
    // The names "a", "b", "a" give true, false, true.
    for (std::size_t i = 0; i < names.size(); ++i)
        shared[i] = counts[names[i]] >= 2;
    return shared;
}

std::vector<std::string> shared_name_folders(std::span<NamedRow const> rows)
{
    std::vector<std::string_view> names;
    names.reserve(rows.size());
    for (auto const& row : rows)
        names.push_back(row.name);
    auto const shared = shared_names(names);
    std::vector<std::string> folders(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (shared[i])
            folders[i] = rows[i].folder;
    return folders;
}

}
