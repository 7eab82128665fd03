/*
 * Tests the pane grid as plain data, without widgets: a binary tree of splits whose leaves are
 * panes, each holding a string. Panes and splits draw their ids from one counter, so the first
 * pane is 0, the first split makes pane 1 and split 2, and the next makes pane 3 and split 4; the
 * tables rely on those numbers. Regions are computed on request from the bounds, the spacing and
 * the minimum size. The tests change the grid by splitting, resizing, closing and maximizing, then
 * compare regions, pane order or the values returned.
 */
#include "kit/core/pane_grid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using kit::core::PaneGrid;
using kit::core::PaneId;
using kit::core::Rectangle;
using kit::core::SplitAxis;
using kit::core::SplitId;

namespace {

using Regions = std::map<PaneId, Rectangle>;

// With these numbers an even vertical split gives 0..500, a gap at 500..501 and 501..1000, so the
// second pane is 499 wide.
constexpr Rectangle WINDOW { 0, 0, 1000, 600 };
constexpr float SPACING = 1;
constexpr float MIN_SIZE = 160;

PaneId pane(std::size_t n)
{
    return PaneId { n };
}

SplitId split_id(std::size_t n)
{
    return SplitId { n };
}

// The map is ordered by pane id, so the text does not depend on the tree's shape. Coordinates are
// cut to whole numbers, which hides any fraction; the tests that care about one compare floats.
std::string describe(Regions const& regions)
{
    std::string out;
    // A pane without a region, such as one hidden by a maximized pane, is missing from the text
    // altogether.
    for (auto const& [id, r] : regions)
        out += std::to_string(id.value) + ":(" + std::to_string(int(r.x)) + " " + std::to_string(int(r.y)) + " " + std::to_string(int(r.width))
            + "x" + std::to_string(int(r.height)) + ") ";
    return out;
}

// The pane whose region holds the point, as the pointer routing looks it up.
std::optional<PaneId> pane_at(Regions const& regions, kit::core::Point p)
{
    // Regions do not overlap, so the first hit is the sole one.
    for (auto const& [id, r] : regions)
        if (r.contains(p))
            return id;
    return std::nullopt;
}

}

TEST(KitPaneGrid, RegionsFollowTheSplitsAndTheMinimumSize)
{
    struct Case {
        char const* name;
        std::function<void(PaneGrid<std::string>&)> build;
        Rectangle bounds;
        Regions expected;
    };
    // A minimum wins over the ratio. At 0.95 the first pane gets 1000 - 1 - 160 = 839. A nested
    // split along the same axis needs 160 + 1 + 160 = 321, which leaves 678, while one across it
    // still needs 160. In a width of 200 both minimums cannot fit, so the second keeps 160 and the
    // first is left with 39.
    std::vector<Case> const cases = {
        { "one pane takes everything", [](auto&) { }, WINDOW, { { pane(0), WINDOW } } },
        { "side by side, the gap on a whole pixel", [](auto& g) { g.split(SplitAxis::Vertical, pane(0), "b"); }, WINDOW,
            { { pane(0), { 0, 0, 500, 600 } }, { pane(1), { 501, 0, 499, 600 } } } },
        { "above each other", [](auto& g) { g.split(SplitAxis::Horizontal, pane(0), "b"); }, WINDOW,
            { { pane(0), { 0, 0, 1000, 300 } }, { pane(1), { 0, 301, 1000, 299 } } } },
        { "a small ratio stops at the minimum",
            [](auto& g) {
                // A split returns the new pane and the new split, in that order; resizing needs
                // the second of them. The ratio 0.1 would give 100 here, less than the minimum of
                // 160.
                auto s = g.split(SplitAxis::Vertical, pane(0), "b");
                g.resize(s->second, 0.1f);
            },
            WINDOW, { { pane(0), { 0, 0, 160, 600 } }, { pane(1), { 161, 0, 839, 600 } } } },
        { "a large ratio leaves the second its minimum",
            [](auto& g) {
                auto s = g.split(SplitAxis::Vertical, pane(0), "b");
                g.resize(s->second, 0.95f);
            },
            WINDOW, { { pane(0), { 0, 0, 839, 600 } }, { pane(1), { 840, 0, 160, 600 } } } },
        { "a nested split needs room for both of its panes",
            [](auto& g) {
                // The outer split's id is kept while its right side is split again. It still names
                // the same split afterwards, so the resize moves the outer gap and not the inner
                // one.
                auto s = g.split(SplitAxis::Vertical, pane(0), "b");
                g.split(SplitAxis::Vertical, pane(1), "c");
                g.resize(s->second, 0.8f);
            },
            WINDOW, { { pane(0), { 0, 0, 678, 600 } }, { pane(1), { 679, 0, 160, 600 } }, { pane(3), { 840, 0, 160, 600 } } } },
        { "across splits need only the larger minimum",
            [](auto& g) {
                auto s = g.split(SplitAxis::Vertical, pane(0), "b");
                g.split(SplitAxis::Horizontal, pane(1), "c");
                g.resize(s->second, 0.9f);
            },
            WINDOW, { { pane(0), { 0, 0, 839, 600 } }, { pane(1), { 840, 0, 160, 300 } }, { pane(3), { 840, 301, 160, 299 } } } },
        { "too narrow for both minimums: the second keeps its own",
            [](auto& g) { g.split(SplitAxis::Vertical, pane(0), "b"); }, { 0, 0, 200, 100 },
            { { pane(0), { 0, 0, 39, 100 } }, { pane(1), { 40, 0, 160, 100 } } } },
        { "offset bounds move every region", [](auto& g) { g.split(SplitAxis::Vertical, pane(0), "b"); }, { 249, 53, 1000, 600 },
            { { pane(0), { 249, 53, 500, 600 } }, { pane(1), { 750, 53, 499, 600 } } } },
        { "a maximized pane takes everything, the others none",
            [](auto& g) {
                // The pane has to exist before it can be maximized.
                g.split(SplitAxis::Vertical, pane(0), "b");
                g.maximize(pane(1));
            },
            WINDOW, { { pane(1), WINDOW } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The first content always becomes pane 0, which the build functions count on.
        PaneGrid<std::string> grid("a");
        c.build(grid);
        EXPECT_EQ(describe(grid.regions(c.bounds, SPACING, MIN_SIZE)), describe(c.expected));
    }
}

TEST(KitPaneGrid, APointOnTheGapLiesInNoRegion)
{
    PaneGrid<std::string> grid("a");
    grid.split(SplitAxis::Vertical, pane(0), "b");
    auto const regions = grid.regions(WINDOW, SPACING, MIN_SIZE);
    struct Case {
        float x;
        std::optional<PaneId> expected;
    };
    // A region includes its left edge and excludes its right one: 499.9 is in pane 0, 500 is
    // already in the gap and 501 is in pane 1.
    for (auto const& c : { Case { 499.9f, pane(0) }, Case { 500, std::nullopt }, Case { 500.5f, std::nullopt }, Case { 501, pane(1) } }) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pane_at(regions, { c.x, 10 }), c.expected);
    }
}

TEST(KitPaneGrid, SplitTakesTheNextTwoIdsAndPutsTheNewPaneSecond)
{
    PaneGrid<std::string> grid("a");
    EXPECT_EQ(grid.split(SplitAxis::Vertical, pane(0), "b"), std::pair(pane(1), split_id(2)));
    EXPECT_EQ(grid.split(SplitAxis::Horizontal, pane(1), "c"), std::pair(pane(3), split_id(4)));
    // A pane that is not there takes no id and its content is dropped.
    EXPECT_EQ(grid.split(SplitAxis::Horizontal, pane(9), "x"), std::nullopt);
    // Ids 5 and 6 follow 3 and 4 directly, which shows that the refused split used none.
    EXPECT_EQ(grid.split(SplitAxis::Vertical, pane(0), "d"), std::pair(pane(5), split_id(6)));
    // Panes are listed in tree order, not by id: pane 5 was split off pane 0 and so comes before 1
    // and 3.
    EXPECT_EQ(grid.tree().panes(), (std::vector<PaneId> { pane(0), pane(5), pane(1), pane(3) }));
    EXPECT_EQ(grid.size(), 4u);
    EXPECT_EQ(*grid.get(pane(5)), "d");
}

TEST(KitPaneGrid, CloseGivesTheSiblingThePlaceAndNamesItsFirstPane)
{
    struct Case {
        char const* name;
        std::size_t closed;
        // Empty when nothing was closed.
        std::optional<std::size_t> first_of_sibling;
        std::vector<PaneId> left;
    };
    // Before each case: 0 | (1 over 3).
    std::vector<Case> const cases = {
        { "the left pane: the right column takes the window", 0, 1, { pane(1), pane(3) } },
        { "the top right pane: the one below grows", 1, 3, { pane(0), pane(3) } },
        { "the bottom right pane", 3, 1, { pane(0), pane(1) } },
        { "a pane that is not there", 7, std::nullopt, { pane(0), pane(1), pane(3) } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        PaneGrid<std::string> grid("a");
        grid.split(SplitAxis::Vertical, pane(0), "b");
        grid.split(SplitAxis::Horizontal, pane(1), "c");
        // On success this holds the closed pane's content and the first pane of the sibling that
        // takes its place. Closing 0 leaves the column of 1 over 3, so it names 1.
        auto const closed = grid.close(pane(c.closed));
        // Reduced to a bare number, so that a refused close and a missing expectation compare as
        // equal empties.
        EXPECT_EQ(closed ? std::optional(closed->second.value) : std::nullopt, c.first_of_sibling);
        EXPECT_EQ(grid.tree().panes(), c.left);
        EXPECT_EQ(grid.size(), c.left.size());
    }
    PaneGrid<std::string> grid("a");
    grid.split(SplitAxis::Vertical, pane(0), "b");
    auto const closed = grid.close(pane(0));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->first, "a");
    // The split goes away with its pane, so no gap is left and the remaining pane has the full
    // 1000 instead of 499.
    EXPECT_EQ(describe(grid.regions(WINDOW, SPACING, MIN_SIZE)), describe({ { pane(1), WINDOW } }));
    // The last pane stays.
    EXPECT_EQ(grid.close(pane(1)), std::nullopt);
    EXPECT_EQ(grid.size(), 1u);
}

TEST(KitPaneGrid, MaximizedPaneIsClearedBySplittingOrClosingIt)
{
    PaneGrid<std::string> grid("a");
    grid.split(SplitAxis::Vertical, pane(0), "b");
    grid.maximize(pane(1));
    EXPECT_EQ(grid.maximized(), pane(1));
    // With a pane maximized there are no gaps to grab or draw.
    EXPECT_TRUE(grid.tree().split_regions(WINDOW, SPACING, MIN_SIZE).empty());
    // Pane 0 is split while pane 1 is the maximized one, and that is enough to clear it: the new
    // pane would otherwise be hidden.
    grid.split(SplitAxis::Horizontal, pane(0), "c");
    EXPECT_EQ(grid.maximized(), std::nullopt);

    grid.maximize(pane(0));
    // Closing a different pane leaves the maximized one as it is. Pane 3 from the split above is
    // still there, so the close of pane 0 is not refused as the last pane.
    grid.close(pane(1));
    EXPECT_EQ(grid.maximized(), pane(0));
    grid.close(pane(0));
    EXPECT_EQ(grid.maximized(), std::nullopt);
    // Only a pane of the grid can be maximized.
    grid.maximize(pane(42));
    EXPECT_EQ(grid.maximized(), std::nullopt);
}

TEST(KitPaneGrid, ResizeTakesKnownSplitsAndNumbersOnly)
{
    PaneGrid<std::string> grid("a");
    auto const made = grid.split(SplitAxis::Vertical, pane(0), "b");
    EXPECT_TRUE(grid.resize(made->second, 0.25f));
    EXPECT_FALSE(grid.resize(split_id(99), 0.5f));
    // A NaN has to be turned away here, as comparisons with it are false and a clamp could let it
    // through to the regions.
    EXPECT_FALSE(grid.resize(made->second, std::nanf("")));
    // The ratio of 0.25 has survived both refused calls.
    EXPECT_EQ(describe(grid.regions(WINDOW, SPACING, MIN_SIZE)), describe({ { pane(0), { 0, 0, 250, 600 } }, { pane(1), { 251, 0, 749, 600 } } }));
}

TEST(KitPaneGrid, RatioAtPutsTheGapUnderThePointWithinTheMinimums)
{
    PaneGrid<std::string> grid("a");
    auto const made = grid.split(SplitAxis::Vertical, pane(0), "b");
    SplitId const split = made->second;
    struct Case {
        float x;
        float first_width;
    };
    // The middle of the gap goes under the pointer: 300.5 puts the gap at 300..301. For 700 it
    // would begin at 699.5 and is moved to the whole pixel 700. The points 50 and 990 are held by
    // the minimums at 160 and 1000 - 1 - 160 = 839.
    for (auto const& c : { Case { 300.5f, 300 }, Case { 50, 160 }, Case { 990, 839 }, Case { 700, 700 } }) {
        SCOPED_TRACE(c.x);
        auto const ratio = grid.tree().ratio_at(split, { c.x, 10 }, WINDOW, SPACING, MIN_SIZE);
        ASSERT_TRUE(ratio);
        // The grid keeps the ratio of the case before; the result must follow from the pointer
        // alone.
        grid.resize(split, *ratio);
        EXPECT_FLOAT_EQ(grid.regions(WINDOW, SPACING, MIN_SIZE).at(pane(0)).width, c.first_width);
    }
    EXPECT_EQ(grid.tree().ratio_at(split_id(5), { 10, 10 }, WINDOW, SPACING, MIN_SIZE), std::nullopt);
    // Bounds without any length give nothing to divide by, so there is no ratio.
    EXPECT_EQ(grid.tree().ratio_at(split, { 10, 10 }, { 0, 0, 0, 0 }, SPACING, MIN_SIZE), std::nullopt);
}
