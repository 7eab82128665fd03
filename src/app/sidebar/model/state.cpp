/*
 * Keeps a window's running folds in a map: start_fold adds one, advance eases it and drops it at
 * its target. After that progress goes by the caller's `open`, which must agree with the target or
 * the rows jump.
 */
#include "app/sidebar/model/state.hpp"

#include <algorithm>

namespace app::sidebar {

float eased_fraction(float from, float to, std::chrono::steady_clock::duration elapsed)
{
    auto t = std::chrono::duration<float>(elapsed) / std::chrono::duration<float>(FOLD_DURATION);
    if (t >= 1)
        return to;
    // A start later than now holds the value at `from`.
    t = std::max(t, 0.0f);
    float inverse = 1 - t;
    // Halfway, at 110 ms, a fold from 0 to 1 stands at 1 - 0.125 = 0.875.
    return from + (to - from) * (1 - inverse * inverse * inverse);
}

std::optional<float> SidebarState::fold_fraction(FoldKey const& key) const
{
    auto it = folds.find(key);
    if (it == folds.end())
        return std::nullopt;
    return it->second.current;
}

float SidebarState::progress(FoldKey const& key, bool open) const
{
    return fold_fraction(key).value_or(open ? 1.0f : 0.0f);
}

void SidebarState::start_fold(FoldKey key, float target, Instant now)
{
    // A fold turned around at 0.3 goes on from 0.3, with the full duration again.
    auto from = fold_fraction(key).value_or(1 - target);
    folds.insert_or_assign(std::move(key), FoldAnimation { now, from, target, from });
}

void SidebarState::advance(Instant now)
{
    for (auto it = folds.begin(); it != folds.end();) {
        auto& fold = it->second;
        fold.current = eased_fraction(fold.from, fold.to, now - fold.start);
        if (fold.current == fold.to)
            it = folds.erase(it);
        else
            ++it;
    }
}

bool SidebarState::is_hovered(Path const& path, SidebarSection section) const
{
    return hovered && hovered->section == section && base::paths::same(hovered->path, path);
}

bool SidebarState::is_renaming(Path const& path) const
{
    return rename && base::paths::same(rename->path, path);
}

}
