#include "kit/core/event.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kit::core::mouse::Button;
using kit::core::mouse::Click;
using Kind = kit::core::mouse::Click::Kind;

TEST(KitClick, ClassifiesConsecutivePresses)
{
    kit::core::Instant const t0 {};
    struct Press {
        kit::core::Point at;
        Button button;
        // Since the press before.
        std::chrono::milliseconds after;
        Kind expected;
    };
    struct Case {
        char const* name;
        std::vector<Press> presses;
    };
    std::vector<Case> const cases = {
        { "single", { { { 10, 10 }, Button::Left, 0ms, Kind::Single } } },
        { "double then triple then double again",
            { { { 10, 10 }, Button::Left, 0ms, Kind::Single }, { { 11, 10 }, Button::Left, 100ms, Kind::Double },
                { { 11, 11 }, Button::Left, 200ms, Kind::Triple }, { { 11, 11 }, Button::Left, 300ms, Kind::Double } } },
        { "300 ms apart still counts", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Left, 300ms, Kind::Double } } },
        { "301 ms apart starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Left, 301ms, Kind::Single } } },
        { "6 px away starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 6, 0 }, Button::Left, 10ms, Kind::Single } } },
        { "just under 6 px counts", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 3, 5 }, Button::Left, 10ms, Kind::Double } } },
        { "another button starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Right, 10ms, Kind::Single } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Click> previous;
        kit::core::Instant time = t0;
        for (auto const& p : c.presses) {
            time += p.after;
            Click const click = Click::next(p.at, p.button, time, previous);
            EXPECT_EQ(click.kind, p.expected);
            previous = click;
        }
    }
}
