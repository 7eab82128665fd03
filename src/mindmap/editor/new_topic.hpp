#pragma once

#include "mindmap/layout/layout.hpp"

// Where the connect picker's "New Node" puts the floating topic it makes.
namespace mindmap::editor {

struct TopicCentre {
    float x { 0 };
    float y { 0 };
};

// The centre for `topic`, whose box `boxes` holds at its size: 120 out from the
// source's outward edge (its branch's side, right for a root) and 72 above its middle,
// then moved further out past every box it would overlap, so it covers no node.
TopicCentre new_topic_centre(layout::NodeBoxes const& boxes, NodeId source, NodeId topic);

}
