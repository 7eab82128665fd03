#pragma once

// What the scene and the selection marks drawn above it share: the look of a node
// and a connection, by the same rules in both, so that a mark lies exactly over
// the shape it widens.

#include "mindmap/canvas/scene.hpp"

#include "mindmap/layout/connection.hpp"

#include <algorithm>

namespace mindmap::canvas::scene::parts {

constexpr float SELECTED_EXTRA = 1.5f;
constexpr float CONNECTION_WIDTH = 1.75f;
constexpr float SELECTED_CONNECTION_WIDTH = 3;
constexpr float TINT_RADIUS = 6;
// The tint of a node of an Underline map: with a note link, and selected.
constexpr float NOTE_TINT = 0.09f;
constexpr float SELECTED_TINT = 0.18f;

inline base::Color faded(base::Color c, float opacity) { return c.with_alpha(c.a * opacity); }

// The colour `progress` of the way from `from` to `to`, per red, green and blue, with the alpha of `to`.
inline base::Color blended(base::Color from, base::Color to, float progress)
{
    return { from.r + (to.r - from.r) * progress, from.g + (to.g - from.g) * progress, from.b + (to.b - from.b) * progress, to.a };
}

inline kit::Stroke stroke(base::Color color, float width)
{
    return { .color = color, .width = width, .cap = kit::LineCap::Round, .join = kit::LineJoin::Miter, .dash = {}, .dash_offset = 0 };
}

inline kit::Rectangle rect(mindmap::layout::Rect r) { return { r.x, r.y, r.width, r.height }; }

inline bool meets(kit::Rectangle const& a, kit::Rectangle const& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline float opacity_of(Input const& in, NodeId id)
{
    if (!in.motion || id >= in.motion->alpha.size())
        return 1;
    return in.motion->alpha[id];
}

inline bool has_note(Input const& in, NodeId id)
{
    if (auto const* m = in.measures.find(id))
        return m->has_note;
    return in.map.is_live(id) && in.map.node(id).note.has_value();
}

// Whether `root` is `id` or one of its ancestors.
inline bool in_subtree(mindmap::Map const& map, NodeId root, NodeId id)
{
    for (std::optional<NodeId> at = id; at && map.is_live(*at); at = map.node(*at).parent)
        if (*at == root)
            return true;
    return false;
}

// A node or any of its ancestors is excluded.
inline bool under_excluded(mindmap::Map const& map, std::vector<NodeId> const& excluded, NodeId id)
{
    return std::any_of(excluded.begin(), excluded.end(), [&](NodeId root) { return in_subtree(map, root, id); });
}

// The dashes of a connection's curve that pass near `area`, a few to a path, so
// that drawing passes over those off screen: a connection across a large map has
// thousands.
std::vector<kit::Path> dash_paths(mindmap::layout::ConnectionPath const&, float width, kit::Rectangle const& area);

}
