#include "app/sidebar/model/recent_list.hpp"

#include "library/file_names.hpp"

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

bool RecentList::refresh(SidebarModel const& model, Instant now)
{
    auto const same_paths = std::ranges::equal(rows, model, [](RecentRow const& row, SidebarEntry const& entry) { return base::paths::same(row.path, *entry.path); });
    if (built && same_paths)
        return false;
    std::vector<RecentRow> fresh;
    fresh.reserve(model.size());
    for (auto const& entry : model)
        fresh.push_back({ *entry.path, entry.title ? *entry.title : library::shown_title(*entry.path), entry.kind });
    if (!built) {
        built = true;
        rows = std::move(fresh);
        return true;
    }
    // Where each old row stands now, a motion still running included.
    float const value = progress;
    std::vector<std::pair<Path, float>> positions;
    positions.reserve(rows.size());
    std::vector<LeavingRow> left;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const index = static_cast<float>(i);
        auto const before = previous_position(rows[i].path);
        float const at = before ? *before + (index - *before) * value : index;
        if (std::ranges::none_of(fresh, [&](RecentRow const& row) { return base::paths::same(row.path, rows[i].path); })) {
            left.push_back({ rows[i], at });
            continue;
        }
        // Of several rows with one path, the last one counts.
        std::erase_if(positions, [&](auto const& entry) { return base::paths::same(entry.first, rows[i].path); });
        positions.emplace_back(rows[i].path, at);
    }
    previous_count += (static_cast<float>(rows.size()) - previous_count) * value;
    previous_positions = std::move(positions);
    leaving = std::move(left);
    rows = std::move(fresh);
    progress = 0;
    started = now;
    return true;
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
