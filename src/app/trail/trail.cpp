/*
 * Keeps each pane's back and forward lists by comparing, in refresh, the document the pane shows
 * with the one it showed last. go sets a pending step and opens the last document of the matching
 * list; the entries move in the refresh that sees the pane change. Paths that cannot be reached
 * are not recorded.
 */
#include "app/trail/model/trail.hpp"

#include "app/state/app.hpp"
#include "app/trail/trail.hpp"
#include "base/paths.hpp"

#include <system_error>

namespace app::trail {

namespace {

// Its metadata can be read, links followed.
bool reachable(Path const& path)
{
    std::error_code error;
    (void)std::filesystem::status(path, error);
    return !error;
}

bool is_last(std::vector<Path> const& list, Path const& place)
{
    return !list.empty() && base::paths::same(list.back(), place);
}

}

std::optional<Path> pane_place(Pane const& pane)
{
    if (pane.view)
        return std::nullopt;
    if (pane.note)
        return pane.note->path;
    return pane.map.path;
}

void record(std::vector<Path>& list, std::optional<Path> place)
{
    if (!place || !reachable(*place) || is_last(list, *place))
        return;
    if (list.size() >= TRAIL_LIMIT)
        list.erase(list.begin());
    list.push_back(std::move(*place));
}

void refresh(App& app)
{
    std::size_t visited = 0;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        ++visited;
        auto& trail = app.trails[address];
        auto place = pane_place(pane);
        if (!trail.current && !place)
            return;
        // Returning here leaves the pending step in place, so it outlasts messages handled before
        // the document opens.
        if (trail.current && place && base::paths::same(*trail.current, *place))
            return;
        auto old = std::exchange(trail.current, place);
        auto const step = std::exchange(trail.pending, TrailStep::None);
        // The step counts only if the pane arrived at the document it aimed for; otherwise this is
        // an ordinary visit. With back [A, B] and C showing, going back to B leaves back [A] and
        // forward [C].
        if (step == TrailStep::Back && place && is_last(trail.back, *place)) {
            trail.back.pop_back();
            record(trail.forward, std::move(old));
            return;
        }
        if (step == TrailStep::Forward && place && is_last(trail.forward, *place)) {
            trail.forward.pop_back();
            record(trail.back, std::move(old));
            return;
        }
        record(trail.back, std::move(old));
        if (place)
            trail.forward.clear();
    });
    // The loop gave each visited pane an entry, so more entries than panes means that some belong
    // to closed panes.
    if (app.trails.size() > visited)
        std::erase_if(app.trails, [&](auto const& entry) { return !app.pane(entry.first); });
}

Task go(App& app, PaneAddress address, TrailStep step)
{
    auto found = app.trails.find(address);
    if (step == TrailStep::None || found == app.trails.end())
        return Task::none();
    bool const forward = step == TrailStep::Forward;
    auto& trail = found->second;
    auto& list = forward ? trail.forward : trail.back;
    // Documents gone since they were left are dropped on the way.
    while (!list.empty() && !reachable(list.back()))
        list.pop_back();
    if (list.empty())
        return Task::none();
    // The document stays in its list until refresh sees it shown, so an open that does not succeed
    // loses no entry.
    trail.pending = step;
    return app.open_path(address, list.back());
}

}
