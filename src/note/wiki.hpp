#pragma once

#include <functional>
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
// With `leads_there`, a link matches only when it also holds for the link's target:
// the caller knows which of the targets opened the old note.
using TargetTest = std::function<bool(std::string_view target)>;
// A note moved to another folder: the links that name a folder name its new one
// (`target`, its folder within its notebook and its name), and so do the bare ones
// when `bare_links` (another note of its name would take them).
struct MovedTo {
    std::string target;
    bool bare_links { false };
};
std::optional<std::string> rewrite_links(std::string_view text, std::string_view old_name, std::string_view new_name, std::string_view old_folder,
    TargetTest const& leads_there = {}, std::optional<MovedTo> const& moved = std::nullopt);

}
