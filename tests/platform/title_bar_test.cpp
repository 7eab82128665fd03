#include "platform/title_bar/title_bar.hpp"

#include <gtest/gtest.h>

namespace {

using platform::title_bar::edges_at;
using platform::title_bar::Edges;

std::uint8_t e(std::initializer_list<Edges> edges)
{
    std::uint8_t out = 0;
    for (auto edge : edges)
        out |= std::uint8_t(edge);
    return out;
}

TEST(TitleBarEdges, BandsAlongEveryEdgeOfARestoredWindow)
{
    using kit::Interaction;
    struct Case {
        float x, y;
        bool maximized;
        std::uint8_t edges;
        // What the content shows under the point.
        Interaction content { Interaction::Idle };
    };
    // A window of 1000 x 600; the bands are 8 pixels wide.
    Case const cases[] = {
        { 500, 300, false, 0 },
        { 0, 300, false, e({ Edges::Left }) },
        { 7.9f, 300, false, e({ Edges::Left }) },
        { 8, 300, false, 0 },
        { 992, 300, false, e({ Edges::Right }) },
        { 991.9f, 300, false, 0 },
        // The top band runs over the whole width, above the caption buttons too.
        { 977, 0, false, e({ Edges::Top }) },
        { 977, 8, false, 0 },
        { 500, 599, false, e({ Edges::Bottom }) },
        { 0, 0, false, e({ Edges::Left, Edges::Top }) },
        { 999, 599, false, e({ Edges::Right, Edges::Bottom }) },
        { 999, 0, false, e({ Edges::Right, Edges::Top }) },
        // A maximized window has none.
        { 0, 0, true, 0 },
        { 500, 599, true, 0 },
        // Outside the window.
        { -1, 300, false, 0 },
        { 1000, 300, false, 0 },
        // A scroll bar drawn in a band is the content's, in a corner too; any other
        // control there (a caption button, a link) leaves the band to the frame.
        { 500, 599, false, 0, Interaction::ScrollBar },
        { 995, 300, false, 0, Interaction::ScrollBar },
        { 999, 599, false, 0, Interaction::ScrollBar },
        { 977, 0, false, e({ Edges::Top }), Interaction::Pointer },
        { 500, 599, false, e({ Edges::Bottom }), Interaction::Text },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.maximized ? " maximized" : ""));
        bool asked = false;
        auto const content = [&] {
            asked = true;
            return c.content;
        };
        EXPECT_EQ(edges_at(c.x, c.y, 1000, 600, c.maximized, content), c.edges);
        if (c.edges == 0 && c.content == Interaction::Idle)
            EXPECT_FALSE(asked) << "the content is asked only inside a band";
    }
}

}
