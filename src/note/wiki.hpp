#pragma once

#include <optional>
#include <string>
#include <string_view>

// Wiki links of notes ("[[Target]]", "[[Folder/Target#Part|Label]]") as they follow a
// note that got a new name.
namespace note::wiki {

// The note's text with every wiki link to the old note pointing to the new name, or
// none when no link matched. A link matches when its note name is `old_name` (case
// ignored) and its folder part, if it has one, is the end of `old_folder` (the folder
// that held the note), compared by whole folder names. Only the targets change;
// labels, fragments and every other byte stay.
std::optional<std::string> rewrite_links(std::string_view text, std::string_view old_name, std::string_view new_name, std::string_view old_folder);

}
