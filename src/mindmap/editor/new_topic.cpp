#include "mindmap/editor/new_topic.hpp"

#include <algorithm>
#include <vector>

namespace mindmap::editor {

namespace {

constexpr float GAP = 120;
constexpr float RISE = 72;
// The room kept between the topic and a box it is moved past.
constexpr float CLEARANCE = 24;

}

TopicCentre new_topic_centre(layout::NodeBoxes const& boxes, NodeId source, NodeId topic)
{
    auto const* from = boxes.find(source);
    auto const* own = boxes.find(topic);
    if (!from || !own)
        return {};
    bool const left = from->side == Side::Left;
    float const w = own->width;
    float const h = own->height;
    float const y = from->y + from->height * 0.5f - RISE;
    // The topic's edge nearest the source, walked outward.
    float near = left ? from->x - GAP + w * 0.5f : from->right() + GAP - w * 0.5f;
    // Only boxes beside the topic's rows can be in its way; met nearest first, each
    // one it overlaps sends it past its far edge, and none met before can overlap again.
    std::vector<layout::Rect> beside;
    for (NodeId id = 0; id < boxes.boxes.size(); ++id) {
        auto const& box = boxes.boxes[id];
        if (box && id != topic && box->y < y + h * 0.5f && y - h * 0.5f < box->bottom())
            beside.push_back(box->rect());
    }
    if (left)
        std::sort(beside.begin(), beside.end(), [](layout::Rect const& a, layout::Rect const& b) { return a.right() > b.right(); });
    else
        std::sort(beside.begin(), beside.end(), [](layout::Rect const& a, layout::Rect const& b) { return a.x < b.x; });
    for (auto const& box : beside) {
        float const low = left ? near - w : near;
        if (box.x < low + w && low < box.right())
            near = left ? box.x - CLEARANCE : box.right() + CLEARANCE;
    }
    return { left ? near - w * 0.5f : near + w * 0.5f, y };
}

}
