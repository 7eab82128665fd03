/*
 * Merges the recent list of the settings with the recently modified notebook files into one list,
 * newest first and at most `MODEL_LIMIT` long. Candidates from both are sorted by time, reduced to
 * one per path, then cut so that documents the user opened win over files that merely changed. The
 * entries point into `settings` and `library`, which must outlive the model.
 */
#include "app/sidebar/model.hpp"

#include <algorithm>

namespace app::sidebar {

SidebarModel build_model(settings::Settings const& settings, LibraryModel const& library,
    std::function<bool(Path const&)> const& is_unsaved)
{
    struct Candidate {
        SidebarEntry entry;
        bool opened; // from the recent list, or a notebook file the user also opened
    };
    std::vector<Candidate> candidates;
    candidates.reserve(settings.recent.size() + library.recent_files.size());
    for (auto const& recent : settings.recent) {
        auto found = row_kind(library.notebooks, recent.path, is_unsaved && is_unsaved(recent.path));
        if (!found.kind)
            continue;
        candidates.push_back({ { &recent.path, found.title, Clock::time_point(recent.opened), *found.kind }, true });
    }
    for (auto const& file : library.recent_files) {
        // A file modified at or before the clearing stays out until it changes again.
        if (settings.recent_cleared && Clock::time_point(file.modified) <= Clock::time_point(*settings.recent_cleared))
            continue;
        candidates.push_back({ { &file.path, &file.name, file.modified, file.kind }, false });
    }
    // Stable: a recent-list entry goes before a notebook file of the same time.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) { return a.entry.time > b.entry.time; });
    std::vector<Candidate> unique;
    for (auto const& candidate : candidates) {
        // The sort came first, so the entry kept is the newest of its path; an older duplicate
        // only passes on its `opened` flag.
        auto kept = std::find_if(unique.begin(), unique.end(), [&](auto const& k) { return base::paths::same(*k.entry.path, *candidate.entry.path); });
        if (kept == unique.end())
            unique.push_back(candidate);
        else
            kept->opened = kept->opened || candidate.opened;
    }
    auto const opened = static_cast<std::size_t>(std::count_if(unique.begin(), unique.end(), [](auto const& c) { return c.opened; }));
    // Places for unopened files: were the limit 10, 7 opened entries would leave 3. Once these are
    // used up the loop goes on, since older opened entries may still follow.
    std::size_t room = MODEL_LIMIT - std::min(opened, MODEL_LIMIT);
    SidebarModel model;
    for (auto const& candidate : unique) {
        if (model.size() == MODEL_LIMIT)
            break;
        if (!candidate.opened) {
            if (room == 0)
                continue;
            --room;
        }
        model.push_back(candidate.entry);
    }
    return model;
}

}
