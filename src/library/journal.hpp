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

// A title the day's entry may have been given, and whether that title also names
// another day in one of the formats (03-04-2026: the 3rd of April or the 4th of March).
struct EntryName {
    std::string title;
    bool shared { false };
};

// The titles of the entry for the date: in the chosen format first, then in every
// other format the program offers, each title once. The entry made before the format
// was changed is found by these.
std::vector<EntryName> entry_names(std::chrono::year_month_day date, settings::DateFormat chosen);

// The date, a blank, and the time with a dot: a quick note's title and file name.
std::string quick_note_title(std::string_view date, unsigned hour, unsigned minute);

// The folder goes first among the journal folders, most recent first; false when it
// was first already and nothing changed.
bool put_first(std::vector<std::filesystem::path>& journals, std::filesystem::path const& folder);

}
