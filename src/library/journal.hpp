#pragma once

#include "settings/settings.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The texts of journal entries and quick notes: an entry is named by its date and
// starts from the user's template; a quick note is named by the date and the time.
namespace library::journal {

// What an empty or blank template stands for.
inline constexpr std::string_view DEFAULT_TEMPLATE = "# {{date}}";
inline constexpr std::string_view QUICK_NOTES_FOLDER = "Quick Notes";

// Hour and minute, two digits each, joined by `separator`: 09:07, or 09.07 for names.
std::string clock_text(unsigned hour, unsigned minute, char separator);

// The template with "{{date}}", then "{{title}}" (the entry's title is its date),
// then "{{time}}" replaced, ending in a line feed.
std::string entry_text(std::string_view template_text, std::string_view date, std::string_view time);

// The date, a blank, and the time with a dot: a quick note's title and file name.
std::string quick_note_title(std::string_view date, unsigned hour, unsigned minute);

// The folder goes first among the journal folders, most recent first; false when it
// was first already and nothing changed.
bool put_first(std::vector<std::filesystem::path>& journals, std::filesystem::path const& folder);

}
