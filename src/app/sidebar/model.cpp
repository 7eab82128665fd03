#include "app/sidebar/model.hpp"

#include <algorithm>

namespace app::sidebar {

SidebarModel build_model(library::settings::Settings const& settings, LibraryModel const& library)
{
    SidebarModel candidates;
    candidates.reserve(settings.recent.size() + library.recent_files.size());
    for (auto const& recent : settings.recent) {
        auto found = document_kind(library.notebooks, recent.path);
        if (!found.kind)
            continue;
        candidates.push_back({ &recent.path, found.title, Clock::time_point(recent.opened), *found.kind });
    }
    for (auto const& file : library.recent_files) {
        if (settings.recent_cleared && Clock::time_point(file.modified) <= Clock::time_point(*settings.recent_cleared))
            continue;
        candidates.push_back({ &file.path, &file.name, file.modified, file.kind });
    }
    // Stable: a recent-list entry goes before a notebook file of the same time.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) { return a.time > b.time; });
    SidebarModel model;
    for (auto const& candidate : candidates) {
        if (model.size() == MODEL_LIMIT)
            break;
        bool seen = std::any_of(model.begin(), model.end(), [&](auto const& kept) { return base::paths::same(*kept.path, *candidate.path); });
        if (!seen)
            model.push_back(candidate);
    }
    return model;
}

}
