#include "note/page/caret_popup.hpp"

#include <gtest/gtest.h>

namespace {

using note::page::caret_popup_place;
using note::page::CARET_POPUP_GAP;

// A menu opened from the caret stands below its line where it fits, above it where only
// that fits, else on the roomier side; never over the line, and inside the window across.
TEST(CaretPopup, AMenuStandsBesideTheCaretsLineNeverOverIt)
{
    kit::Size const window { 1000, 800 };
    struct Case {
        char const* name;
        kit::Rectangle line;
        kit::Size menu;
        kit::Point at;
    } const cases[] = {
        { "room below", { 300, 250, 2, 20 }, { 280, 400 }, { 300, 270 + CARET_POPUP_GAP } },
        { "room only above", { 300, 600, 2, 20 }, { 280, 400 }, { 300, 600 - CARET_POPUP_GAP - 400 } },
        { "room on neither side, more below", { 300, 200, 2, 20 }, { 280, 700 }, { 300, 220 + CARET_POPUP_GAP } },
        { "room on neither side, more above", { 300, 560, 2, 20 }, { 280, 700 }, { 300, 560 - CARET_POPUP_GAP - 700 } },
        { "a caret near the right edge", { 900, 250, 2, 20 }, { 280, 400 }, { 720, 270 + CARET_POPUP_GAP } },
        { "a caret left of the window", { -10, 250, 2, 20 }, { 280, 400 }, { 0, 270 + CARET_POPUP_GAP } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const at = caret_popup_place(c.line, c.menu, window);
        EXPECT_FLOAT_EQ(at.x, c.at.x);
        EXPECT_FLOAT_EQ(at.y, c.at.y);
        bool const over_line = at.y < c.line.bottom() && at.y + c.menu.height > c.line.y;
        EXPECT_FALSE(over_line);
    }
}

}
