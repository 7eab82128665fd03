/*
 * Turns a changed Recent model into a motion of its rows. `refresh` compares paths and, on a
 * change, records where each old row stands, swaps in the new rows and sets `progress` to 0;
 * `advance` then carries `progress` to `rest` and drops those records on arrival. `recent_folders`
 * labels the model's rows together with the leaving ones while the motion runs.
 */
#include "app/sidebar/model/recent_list.hpp"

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
    // An empty first model equals the empty `rows`, so `built` is tested too: the first build
    // returns true even with nothing to list.
    if (built && same_paths)
        return false;
    std::vector<RecentRow> fresh;
    fresh.reserve(model.size());
    for (auto const& entry : model)
        fresh.push_back({ *entry.path, recent_title(entry), entry.kind });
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
        // A row on its way from 1 to index 3 stands at 1 + (3 - 1) * 0.5 = 2 halfway. A row
        // without a previous position counts as standing at its index.
        float const at = before ? *before + (index - *before) * value : index;
        if (std::ranges::none_of(fresh, [&](RecentRow const& row) { return base::paths::same(row.path, rows[i].path); })) {
            left.push_back({ rows[i], at });
            continue;
        }
        // Of several rows with one path, the last one counts.
        std::erase_if(positions, [&](auto const& entry) { return base::paths::same(entry.first, rows[i].path); });
        positions.emplace_back(rows[i].path, at);
    }
    // Needs the old `rows` and the old progress, so it comes before both are replaced.
    previous_count += (static_cast<float>(rows.size()) - previous_count) * value;
    previous_positions = std::move(positions);
    // Rows still shrinking from an earlier change are dropped here.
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
    // The same test as in `animating`: later calls return early, so the cleanup has to happen in
    // this one.
    if (progress == rest) {
        leaving.clear();
        previous_positions.clear();
        previous_count = static_cast<float>(rows.size());
    }
}

RecentFolders recent_folders(std::vector<indexes::SharedNotebook> const& notebooks, SidebarModel const& model, RecentList const& list)
{
    // The rows below hold views into these strings, so the vector is filled completely before any
    // view is taken.
    std::vector<std::string> titles;
    for (auto const& entry : model)
        titles.push_back(recent_title(entry));
    std::vector<DocumentRow> named;
    if (list.animating())
        for (auto const& leaving : list.leaving)
            named.push_back({ leaving.row.title, &leaving.row.path });
    auto const leaving_count = named.size();
    for (std::size_t i = 0; i < model.size(); ++i)
        named.push_back({ titles[i], model[i].path });
    // One call for both groups, so that a leaving row and a shown one of the same name are told
    // apart.
    auto folders = shared_name_folders(notebooks, named);
    auto const split = folders.begin() + static_cast<std::ptrdiff_t>(leaving_count);
    RecentFolders out;
    out.leaving.assign(std::make_move_iterator(folders.begin()), std::make_move_iterator(split));
    out.shown.assign(std::make_move_iterator(split), std::make_move_iterator(folders.end()));
    // At rest no leaving row was labelled; empty strings keep the indexes in step with
    // `list.leaving`.
    out.leaving.resize(list.leaving.size());
    return out;
}

}
