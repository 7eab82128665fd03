#include "app/sidebar/model/model.hpp"

#include "library/file_names.hpp"
#include "library/new_files.hpp"

#include <algorithm>

namespace app::sidebar {

std::string recent_title(SidebarEntry const& entry)
{
    return entry.title ? *entry.title : library::shown_title(*entry.path);
}

SidebarModel build_model(settings::Settings const& settings, indexes::LibraryModel const& library,
    UnsavedDocuments const& unsaved_documents)
{
    struct Candidate {
        SidebarEntry entry;
        bool opened; // from the recent list, or a notebook file the user also opened
        bool unsaved;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(settings.recent.size() + library.recent_files.size() + unsaved_documents.size());
    for (auto const& recent : settings.recent) {
        auto const unsaved = unsaved_kind(unsaved_documents, recent.path);
        auto found = row_kind(library.notebooks, recent.path, unsaved);
        if (!found.kind)
            continue;
        candidates.push_back({ { &recent.path, found.title, Clock::time_point(recent.opened), *found.kind }, true, unsaved.has_value() });
    }
    for (auto const& file : library.recent_files) {
        if (settings.recent_cleared && Clock::time_point(file.modified) <= Clock::time_point(*settings.recent_cleared))
            continue;
        candidates.push_back({ { &file.path, &file.name, file.modified, file.kind }, false, is_unsaved(unsaved_documents, file.path) });
    }
    // A document with unsaved changes that the lists no longer name (it fell out before
    // its changes were kept) is still listed; last, as nothing says when it was opened.
    for (auto const& unsaved : unsaved_documents) {
        if (library::is_draft(unsaved.path))
            continue;
        auto found = row_kind(library.notebooks, unsaved.path, unsaved.kind);
        candidates.push_back({ { &unsaved.path, found.title, Clock::time_point {}, *found.kind }, false, true });
    }
    // Stable: a recent-list entry goes before a notebook file of the same time.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) { return a.entry.time > b.entry.time; });
    std::vector<Candidate> unique;
    for (auto const& candidate : candidates) {
        auto kept = std::find_if(unique.begin(), unique.end(), [&](auto const& k) { return base::paths::same(*k.entry.path, *candidate.entry.path); });
        if (kept == unique.end())
            unique.push_back(candidate);
        else
            kept->opened = kept->opened || candidate.opened;
    }
    // A document with unsaved changes always has its row; the documents the user opened
    // fill what room is left before the notebooks' newest files do.
    auto const held = static_cast<std::size_t>(std::ranges::count_if(unique, [](auto const& c) { return c.unsaved; }));
    auto const opened = static_cast<std::size_t>(std::ranges::count_if(unique, [](auto const& c) { return c.opened && !c.unsaved; }));
    std::size_t const left = MODEL_LIMIT - std::min(held, MODEL_LIMIT);
    std::size_t opened_room = std::min(opened, left);
    std::size_t file_room = left - opened_room;
    SidebarModel model;
    for (auto const& candidate : unique) {
        auto& room = candidate.opened ? opened_room : file_room;
        if (!candidate.unsaved) {
            if (room == 0)
                continue;
            --room;
        }
        model.push_back(candidate.entry);
    }
    return model;
}

}
