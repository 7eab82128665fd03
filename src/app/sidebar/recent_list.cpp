/*
 * Holds the Recent rows and what is needed to slide them from an old order to a new one. When the
 * model's rows differ, refresh notes where each staying row stood, sets the departed ones aside
 * and restarts progress at 0. Later calls to advance move progress on until it equals rest, then
 * drop those notes. Positions are row indexes held as floats.
 */
#include "app/sidebar/recent_list.hpp"

#include <algorithm>

namespace app::sidebar {

std::optional<float> RecentList::previous_position(Path const& path) const
{
    for (auto const& [p, position] : previous_positions) {
        if (base::paths::same(p, path))
            return position;
    }
    return std::nullopt;
}

void RecentList::refresh(SidebarModel const& model, Instant now)
{
    std::vector<RecentRow> fresh;
    fresh.reserve(model.size());
    for (auto const& entry : model)
        fresh.push_back({ *entry.path, entry.title ? *entry.title : file_stem(*entry.path), entry.kind });
    // An unchanged list returns here, so a slide already under way keeps its start time.
    if (fresh == rows)
        return;
    leaving.clear();
    previous_positions.clear();
    // When A, B, C becomes B, D, this keeps B at 1, lets A and C leave from 0 and 2, and records
    // nothing for D. It reads the old rows, so it must run before they are replaced.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto stays = std::any_of(fresh.begin(), fresh.end(), [&](auto const& row) { return base::paths::same(row.path, rows[i].path); });
        if (stays)
            previous_positions.emplace_back(rows[i].path, static_cast<float>(i));
        else
            leaving.push_back({ rows[i], static_cast<float>(i) });
    }
    previous_count = static_cast<float>(rows.size());
    rows = std::move(fresh);
    progress = 0;
    started = now;
}

void RecentList::reset()
{
    *this = RecentList {};
}

void RecentList::advance(Instant now)
{
    if (!animating())
        return;
    progress = eased_fraction(0, rest, now - started);
    if (progress == rest) {
        leaving.clear();
        previous_positions.clear();
        previous_count = static_cast<float>(rows.size());
    }
}

}
