#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Rows of a list of documents that would read the same: every list that shows documents
// by name (the sidebar's Favorites, Recent and Find, a note's "Linked from") tells them
// apart by this one rule.
namespace base {

struct NamedRow {
    // The name the row shows.
    std::string_view name;
    // The text of the row's folder, as the list would show it.
    std::string_view folder;
};

// For each name, whether another of the list is the same, byte for byte.
std::vector<bool> shared_names(std::span<std::string_view const> names);

// For each row, its folder when another row of the list shows the same name
// (`shared_names`); else empty.
std::vector<std::string> shared_name_folders(std::span<NamedRow const> rows);

}
