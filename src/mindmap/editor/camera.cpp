/*
 * Works out where the camera of a map pane goes and plays its way there. Zoom steps, fits and
 * reveals compute a target view, mostly from `camera.base()`, so that repeated ones build on the
 * end of a running glide, and `glide_to` either jumps there or stores a glide that `advance` plays
 * frame by frame. `zoom_at` is the exception: it writes the camera's fields at once. Node reveals
 * asked for while the viewport has no size wait in `waiting_reveal` until the first resize replays
 * them.
 */
#include "mindmap/editor/camera.hpp"
#include "mindmap/editor/editor.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::editor {

float clamp_zoom(float zoom) { return std::clamp(zoom, MIN_ZOOM, MAX_ZOOM); }

namespace {

// Whether the centre moves farther than `JUMP_SCREENS` times the viewport's larger
// side along an axis, at the smaller of the two zooms, where the way looks shortest.
bool is_far(MapCamera const& camera, CameraView target)
{
    // With no size the reach would be 0, and every move of the centre would count as far.
    if (!camera.has_viewport())
        return false;
    // In map units: a larger side of 1000 px and zooms 1 and 0.5 give 4 * 1000 / 0.5 = 8000.
    float const reach = JUMP_SCREENS * std::max(camera.viewport_width, camera.viewport_height) / std::min(camera.zoom, target.zoom);
    return std::max(std::abs(target.x - camera.x), std::abs(target.y - camera.y)) > reach;
}

}

bool MapCamera::shows(float left, float top, float width, float height) const
{
    auto const at = base();
    float const rx = viewport_width * 0.5f / at.zoom;
    float const ry = viewport_height * 0.5f / at.zoom;
    // The comparisons are strict, so a rectangle that only touches the viewport's edge does not
    // show.
    return left + width > at.x - rx && left < at.x + rx && top + height > at.y - ry && top < at.y + ry;
}

void MapCamera::glide_to(CameraView target, Clock::time_point now)
{
    if (target == view() || is_far(*this, target)) {
        x = target.x;
        y = target.y;
        zoom = target.zoom;
        glide.reset();
        return;
    }
    // Starting from the view as it is now lets a new target take over a running glide without a
    // jump.
    glide = Glide { now, view(), target };
}

void MapCamera::advance(Clock::time_point now)
{
    if (!glide)
        return;
    float t = std::chrono::duration<float>(now - glide->start).count() / GLIDE_SECONDS;
    // A frame time taken before the glide began would give a negative t and carry the camera away
    // from its target.
    t = std::max(t, 0.0f);
    // Halfway in time, e is already 1 - 0.125 = 0.875.
    float e = t < 1 ? 1 - (1 - t) * (1 - t) * (1 - t) : 1;
    auto const& from = glide->from;
    auto const& to = glide->to;
    // Equal steps multiply the zoom by equal factors: from 0.5 to 2, e = 0.5 gives 1, not 1.25.
    // Both zooms must be above 0 for the logarithms.
    zoom = std::exp(std::log(from.zoom) + (std::log(to.zoom) - std::log(from.zoom)) * e);
    x = from.x + (to.x - from.x) * e;
    y = from.y + (to.y - from.y) * e;
    if (t >= 1)
        glide.reset();
}

// `px` and `py` count from the viewport's centre. A running glide must be reset before the call,
// or its next frame overwrites the result. From zoom 1, factor 2 at px = 100 moves x by 100 - 50 =
// 50.
void MapEditor::zoom_at(float factor, float px, float py)
{
    float old = camera.zoom;
    camera.zoom = clamp_zoom(old * factor);
    // The map point under the pointer stays under it.
    camera.x += px / old - px / camera.zoom;
    camera.y += py / old - py / camera.zoom;
}

void MapEditor::zoom_by(float factor)
{
    auto base = camera.base();
    camera.glide_to({ base.x, base.y, clamp_zoom(base.zoom * factor) });
}

void MapEditor::actual_size()
{
    auto base = camera.base();
    camera.glide_to({ base.x, base.y, 1.0f });
}

std::optional<CameraView> MapEditor::zoom_to_fit() const
{
    if (!camera.has_viewport())
        return std::nullopt;
    auto b = layout::bounds(boxes);
    // The margin is shared by both sides: 1128 px over 2000 units gives 0.5. The floor of 1 px
    // keeps the scale positive in a viewport smaller than the margin.
    float sx = std::max(camera.viewport_width - FIT_MARGIN, 1.0f) / b.width;
    float sy = std::max(camera.viewport_height - FIT_MARGIN, 1.0f) / b.height;
    float scale = std::isnan(sy) ? sx : std::min(sx, sy);
    return CameraView { b.x + b.width * 0.5f, b.y + b.height * 0.5f, std::clamp(scale, MIN_ZOOM, MAX_FIT_ZOOM) };
}

void MapEditor::move_camera(CameraView target) { camera.glide_to(target); }

namespace {

// How far the centre must move along one axis so the interval [lo, hi] sits
// inside the comfortable part of the view, `before` and `after` in from its ends.
float reveal_shift(float centre, float reach, float before, float after, float lo, float hi)
{
    float start = centre - reach + before;
    float end = centre + reach - after;
    // An interval too long for the comfortable part is centred, as is one that meets margins wider
    // than the view. The sum is made in double so that large coordinates keep their precision.
    if (hi - lo > end - start)
        return float((double(lo) + double(hi)) / 2 - double(centre));
    if (start > lo)
        return lo - start;
    // With centre 0, reach 500 and margins of 48, the part ends at 452, so an interval from 400 to
    // 600 moves the centre by 148.
    if (hi > end)
        return hi - end;
    return 0;
}

}

void MapEditor::reveal_node(NodeId node)
{
    if (!camera.has_viewport()) {
        waiting_reveal = WaitingReveal { node, false };
        return;
    }
    reveal_node_from(node, camera.base());
}

void MapEditor::reveal_node_readably(NodeId node)
{
    auto const* box = boxes.find(node);
    if (!box)
        return;
    if (!camera.has_viewport()) {
        waiting_reveal = WaitingReveal { node, true };
        return;
    }
    auto base = camera.base();
    // The base is centred on the node already, so `reveal_node_from` adds no shift to it.
    if (base.zoom < READABLE_ZOOM)
        base = { box->x + box->width * 0.5f, box->y + box->height * 0.5f, 1.0f };
    reveal_node_from(node, base);
}

void MapEditor::reveal_node_from(NodeId node, CameraView base)
{
    auto const* box = boxes.find(node);
    if (!box)
        return;
    float rx = camera.viewport_width * 0.5f / base.zoom;
    float ry = camera.viewport_height * 0.5f / base.zoom;
    // Margins are screen pixels, so they grow in map units as the zoom shrinks: 48 px at zoom 0.5
    // is 96 units.
    float margin = REVEAL_MARGIN / base.zoom;
    float dx = reveal_shift(base.x, rx, margin, margin, box->x, box->x + box->width);
    float dy = reveal_shift(base.y, ry, margin, margin, box->y, box->y + box->height);
    camera.glide_to({ base.x + dx, base.y + dy, base.zoom });
}

void MapEditor::reveal_match()
{
    // Unlike a node reveal, a match is not kept for later when the viewport has no size.
    if (!camera.has_viewport() || !find_bar.current)
        return;
    auto const* box = boxes.find(find_bar.matches[*find_bar.current]);
    if (!box)
        return;
    auto const base = camera.base();
    float const z = base.zoom;
    float const rx = camera.viewport_width * 0.5f / z;
    float const ry = camera.viewport_height * 0.5f / z;
    // A match out of sight, or one the zoom must grow for, is shown in the middle, where
    // the eye finds it; one in sight moves only as far as clears it of the bars.
    if (z < MATCH_ZOOM || !camera.shows(box->x, box->y, box->width, box->height)) {
        camera.glide_to({ box->x + box->width * 0.5f, box->y + box->height * 0.5f, std::max(z, MATCH_ZOOM) });
        return;
    }
    float dx = reveal_shift(base.x, rx, MATCH_MARGIN_LEFT / z, MATCH_MARGIN_RIGHT / z, box->x, box->x + box->width);
    float dy = reveal_shift(base.y, ry, MATCH_MARGIN_TOP / z, MATCH_MARGIN_BOTTOM / z, box->y, box->y + box->height);
    camera.glide_to({ base.x + dx, base.y + dy, z });
}

}
