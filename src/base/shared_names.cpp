#include "base/shared_names.hpp"

#include <unordered_map>

namespace base {

std::vector<std::string> shared_name_folders(std::span<NamedRow const> rows)
{
    std::unordered_map<std::string_view, std::size_t> counts;
    for (auto const& row : rows)
        ++counts[row.name];
    std::vector<std::string> folders(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (counts[rows[i].name] >= 2)
            folders[i] = rows[i].folder;
    return folders;
}

}
