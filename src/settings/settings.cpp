/*
 * Holds the path comparisons and the in-memory changes of the settings record. same_path, built on
 * base::paths, decides what counts as a duplicate in the recent list, the favorites and the
 * journals, so two spellings that compare equal are one entry. The methods here change only the
 * record; saving it is a separate step.
 */
#include "settings/settings.hpp"

#include "base/paths.hpp"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

void remove_or_insert(std::vector<std::filesystem::path>& list, std::filesystem::path const& path, bool at_front)
{
    // The erased count tells the two cases apart: if anything matched, this call was a removal and
    // nothing is inserted.
    auto erased = std::erase_if(list, [&](auto const& entry) { return same_path(entry, path); });
    if (erased > 0)
        return;
    list.insert(at_front ? list.begin() : list.end(), path);
}

}

Time now()
{
    // Rounded down to the file's 100-nanosecond ticks, so the time in memory has no finer part to
    // lose when saved.
    return std::chrono::floor<Ticks>(std::chrono::system_clock::now());
}

// The enumerator's value is the index, so each key array must keep the order of its enum:
// SortOrder::Name is 1 and gives "name".
std::string_view key(SortOrder value) { return SORT_ORDER_KEYS[static_cast<std::size_t>(value)]; }
std::string_view key(NoteFont value) { return NOTE_FONT_KEYS[static_cast<std::size_t>(value)]; }
std::string_view key(DateFormat value) { return DATE_FORMAT_KEYS[static_cast<std::size_t>(value)]; }
std::string_view key(WeekStart value) { return WEEK_START_KEYS[static_cast<std::size_t>(value)]; }


std::vector<std::filesystem::path> path_components(std::filesystem::path const& path)
{
    std::vector<std::filesystem::path> parts;
    for (auto const& part : path) {
        // A leading "." stays as the first component, so "./a/./b/" gives ".", "a", "b"; the
        // trailing separator's empty part is dropped below.
        bool is_inner_dot = part.native() == "." && !parts.empty();
        if (!part.empty() && !is_inner_dot)
            parts.push_back(part);
    }
    return parts;
}

bool path_starts_with(std::filesystem::path const& path, std::filesystem::path const& prefix)
{
    return base::paths::starts_with(path, prefix);
}

std::weak_ordering compare_paths(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return base::paths::compare(a, b);
}

bool same_path(std::filesystem::path const& a, std::filesystem::path const& b)
{
    return compare_paths(a, b) == 0;
}

float Settings::shown_sidebar_width() const
{
    // NaN has to be caught here, since clamp's comparisons with it are all false and would let it
    // through. Otherwise 600 shows as 480 and 100 as 180.
    if (!sidebar_width || std::isnan(*sidebar_width))
        return SIDEBAR_DEFAULT_WIDTH;
    return std::clamp(*sidebar_width, SIDEBAR_MIN_WIDTH, SIDEBAR_MAX_WIDTH);
}

void Settings::add_recent(std::filesystem::path const& path)
{
    // Old entries go before the new one is inserted, so reopening a document moves it to the front
    // without pushing another off the end.
    std::erase_if(recent, [&](Recent const& entry) { return same_path(entry.path, path); });
    recent.insert(recent.begin(), Recent { path, now() });
    // Cuts the whole tail, not just one entry, as a list read from the file may be longer than the
    // limit.
    if (recent.size() > RECENT_LIMIT)
        recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(RECENT_LIMIT), recent.end());
}

void Settings::clear_recent()
{
    recent.clear();
    recent_cleared = now();
}

void Settings::toggle_favorite(std::filesystem::path const& path)
{
    remove_or_insert(favorites, path, false);
}

void Settings::toggle_journal_folder(std::filesystem::path const& folder)
{
    remove_or_insert(journals, folder, true);
}

}
