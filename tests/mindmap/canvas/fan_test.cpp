#include "mindmap/canvas/fan.hpp"

#include <gtest/gtest.h>

namespace {

using map_style::Side;
using mindmap::canvas::scene::FanMerge;
using mindmap::scene::PathSegment;
using mindmap::scene::Point;

base::Color const OPAQUE { 0.2f, 0.4f, 0.8f, 1 };

std::vector<PathSegment> curve(Point s, Point e)
{
    float mid = (s.x + e.x) / 2;
    return { PathSegment::move_to(s), PathSegment::curve_to({ mid, s.y }, { mid, e.y }, e) };
}

// After a branch from (100, 0) to (400, 100000) is drawn, whether a second one
// of the same fan is left out. The area reaches 1000 below the start.
TEST(FanMerge, LeavesOutOnlyABranchThatRunsBesideTheLastOneDrawnPastTheArea)
{
    Point const start { 100, 0 };
    struct Case {
        char const* name;
        std::vector<PathSegment> path;
        base::Color colour;
        float width;
        Side side;
        bool covered;
    };
    Case const cases[] = {
        { "its neighbour in the column", curve(start, { 400, 100050 }), OPAQUE, 3, Side::Right, true },
        { "another colour", curve(start, { 400, 100050 }), { 0.9f, 0.1f, 0.1f, 1 }, 3, Side::Right, true },
        { "a straight line off its course", { PathSegment::move_to(start), PathSegment::line_to({ 100.1f, 100000 }) }, OPAQUE, 3, Side::Right, false },
        { "a node far nearer", curve(start, { 400, 5000 }), OPAQUE, 3, Side::Right, false },
        { "ending inside the area", curve(start, { 400, 500 }), OPAQUE, 3, Side::Right, false },
        { "translucent", curve(start, { 400, 100050 }), OPAQUE.with_alpha(0.5f), 3, Side::Right, false },
        { "another width", curve(start, { 400, 100050 }), OPAQUE, 2, Side::Right, false },
        { "the other side", curve(start, { 400, 100050 }), OPAQUE, 3, Side::Left, false },
        { "another start", curve({ 100, 10 }, { 400, 100050 }), OPAQUE, 3, Side::Right, false },
        { "going up", curve(start, { 400, -100000 }), OPAQUE, 3, Side::Right, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FanMerge fans({ -1000, -1000, 2000, 2000 }, 0.2f);
        ASSERT_FALSE(fans.covered(7, Side::Right, OPAQUE, 3, curve(start, { 400, 100000 })));
        EXPECT_EQ(fans.covered(7, c.side, c.colour, c.width, c.path), c.covered);
    }
}

// Each branch is measured against the last one drawn, so a slow drift across the
// fan is drawn every tolerance's width, never merged away.
TEST(FanMerge, ADriftingFanIsDrawnEveryToleranceWidth)
{
    FanMerge fans({ -1000, -1000, 2000, 2000 }, 0.2f);
    std::size_t drawn = 0;
    for (int i = 0; i < 200; ++i)
        drawn += fans.covered(0, Side::Right, OPAQUE, 3, { PathSegment::move_to({ 100, 0 }), PathSegment::line_to({ 100 + 0.05f * float(i) * 100, 100000 }) }) ? 0 : 1;
    // The lines move 0.05 apart each at the far edge, 1000 down: about one in five is drawn.
    EXPECT_GE(drawn, 35u);
    EXPECT_LE(drawn, 51u);
}

}
