/*
 * Checks PlaceList against a plain vector of BlockPlace that goes through the same changes. A list
 * is filled slot by slot, then moved, set or spliced, and read back through its iterators, its
 * index operator and a binary search, so each way of reading has to give the moved places. The
 * changes start inside a run, at a run's first slot or in an earlier run than the slots they
 * affect.
 */
#include "note/page/place_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using note::page::BlockPlace;
using note::page::PlaceList;

// Three full runs and five slots more, so the last run is only partly filled.
constexpr std::size_t COUNT = 3 * PlaceList::RUN + 5;

// Slots 10 high, one under the other, each with its index as id.
PlaceList stacked()
{
    PlaceList list;
    list.assign(COUNT);
    for (std::size_t i = 0; i < COUNT; ++i) {
        float const top = 10.0f * static_cast<float>(i);
        // The box is 6 high and starts 2 below the slot's top: slot 3 spans 30 to 40 with its y at
        // 32. These are whole numbers, so the float comparisons below can be exact.
        list.set(i, { 0, top + 2, 100, 6, i, top, top + 10 });
    }
    return list;
}

std::vector<float> tops(PlaceList const& list)
{
    std::vector<float> out;
    for (BlockPlace const& place : list)
        out.push_back(place.top);
    return out;
}

// A move and a splice give the places a plain list of them would have, whichever run
// they start in.
TEST(PagePlaceList, MovesAndSplicesKeepEveryPlace)
{
    struct Case {
        char const* name;
        std::function<void(PlaceList&)> change;
        std::function<void(std::vector<BlockPlace>&)> expected;
    };
    auto move_from = [](std::vector<BlockPlace>& v, std::size_t first, float dy) {
        for (std::size_t i = first; i < v.size(); ++i) {
            v[i].y += dy;
            v[i].top += dy;
            v[i].bottom += dy;
        }
    };
    std::size_t const inside = PlaceList::RUN + 7;
    std::vector<Case> const cases = {
        { "moved from inside a run", [&](PlaceList& l) { l.move_from(inside, 25); }, [&](auto& v) { move_from(v, inside, 25); } },
        { "moved from a run's start", [&](PlaceList& l) { l.move_from(2 * PlaceList::RUN, -4); }, [&](auto& v) { move_from(v, 2 * PlaceList::RUN, -4); } },
        { "moved twice",
            [&](PlaceList& l) {
                // Overlapping moves add up: slots 3 to inside - 1 end 5 lower, those from inside
                // on only 3 lower.
                l.move_from(3, 5);
                l.move_from(inside, -2);
            },
            [&](auto& v) {
                move_from(v, 3, 5);
                move_from(v, inside, -2);
            } },
        { "set after a move",
            [&](PlaceList& l) {
                l.move_from(3, 5);
                // A place is set in final coordinates: the earlier move must not shift it, while
                // the slots around it keep their 5.
                l.set(inside, { 1, 2, 3, 4, 99, 5, 6 });
            },
            [&](auto& v) {
                move_from(v, 3, 5);
                v[inside] = { 1, 2, 3, 4, 99, 5, 6 };
            } },
        { "one replaced by one",
            [&](PlaceList& l) {
                l.move_from(3, 5);
                // The new slot reads as a default place, without the 5 that its neighbours were
                // moved by.
                l.splice(inside, 1, 1);
            },
            [&](auto& v) {
                move_from(v, 3, 5);
                v[inside] = {};
            } },
        { "two taken out after a move",
            [&](PlaceList& l) {
                l.move_from(3, 5);
                l.splice(inside, 2, 0);
            },
            [&](auto& v) {
                move_from(v, 3, 5);
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(inside), v.begin() + static_cast<std::ptrdiff_t>(inside + 2));
            } },
        { "three put in after a move",
            [&](PlaceList& l) {
                l.move_from(inside, 5);
                // One slot goes and four come, so the list grows by three; the places moved before
                // keep their 5 at indices three higher.
                l.splice(3, 1, 4);
            },
            [&](auto& v) {
                move_from(v, inside, 5);
                v[3] = {};
                v.insert(v.begin() + 4, 3, BlockPlace {});
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceList list = stacked();
        std::vector<BlockPlace> plain(list.begin(), list.end());
        c.change(list);
        c.expected(plain);
        // Sizes come first, as the loop below indexes the list by the plain vector's size.
        ASSERT_EQ(list.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(list[i], plain[i]) << i;
    }
}

TEST(PagePlaceList, SearchesByPlace)
{
    PlaceList list = stacked();
    // Slot RUN now ends at 10 * RUN + 110 and the one before it still at 10 * RUN, so a search for
    // 10 * RUN + 105 has to stop at slot RUN. Moving the tail down keeps the bottoms ascending,
    // which upper_bound needs.
    list.move_from(PlaceList::RUN, 100);
    auto const first = std::upper_bound(list.begin(), list.end(), 10.0f * PlaceList::RUN + 105,
        [](float y, BlockPlace const& place) { return y < place.bottom; });
    EXPECT_EQ(first - list.begin(), static_cast<std::ptrdiff_t>(PlaceList::RUN));
    EXPECT_EQ(first->top, 10.0f * PlaceList::RUN + 100);
    EXPECT_EQ(tops(list).back(), 10.0f * (COUNT - 1) + 100);
}

}
