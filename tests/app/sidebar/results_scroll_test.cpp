// A new search query shows its results from the first, wherever the notebook's tree
// was scrolled to before, in a window driven headless.

#include "../split/window_loop.hpp"
#include "fixture.hpp"
#include "kit/core/operation.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;

// The sidebar's scroll area (the tall one at the window's left) and the search field.
struct FindSidebar final : kit::core::Operation {
    // Set by the caller before the operation runs; text_input compares ids against it, so
    // field_bounds stays empty if no field with this id is visited.
    kit::core::Id field;
    std::optional<float> offset;
    std::optional<kit::core::Rectangle> field_bounds;
    explicit FindSidebar(kit::core::Id f) : field(f) { }
    void scrollable(std::optional<kit::core::Id> const&, kit::core::Rectangle bounds, kit::core::Rectangle, kit::core::Vector translation,
        kit::core::ScrollableTarget&) override
    {
        // Only the first scrollable that fits is kept. Position and size stand in for an id here,
        // so a layout that put the sidebar at x 100 or beyond, or made it 300 or less high, would
        // leave offset empty.
        if (!offset && bounds.x < 100 && bounds.height > 300)
            offset = translation.y;
    }
    void text_input(std::optional<kit::core::Id> const& id, kit::core::Rectangle bounds, kit::core::TextInputTarget&) override
    {
        if (id == field)
            field_bounds = bounds;
    }
};

struct ResultsScroll : test::WindowLoop {
    ResultsScroll()
    {
        std::vector<library::TreeEntry> files;
        for (int n = 1; n <= 200; ++n)
            files.push_back(file("/n/note " + std::to_string(n) + ".md", at(std::chrono::minutes(n))));
        app.settings.notebooks = { { "Notes", "/n" } };
        app.library = app::indexes::LibraryModel::of({ notebook("/n", std::move(files)) });
        app.library->recent_files.clear();
    }
    FindSidebar look()
    {
        FindSidebar find(app.windows.at(first.window).sidebar.search_field);
        // The frame runs before the operation so that the bounds and offset read are those after
        // the last input.
        sim->frame();
        sim->operate(find);
        return find;
    }
};

TEST_F(ResultsScroll, ANewQueryShowsItsResultsFromTheFirst)
{
    // A wheel event carries a distance but no position, so the cursor is first put over the list;
    // 20 turns of 10 lines ask for 200 lines down.
    deliver(kit::core::mouse::CursorMoved { { 100, 400 } });
    for (int i = 0; i < 20; ++i)
        deliver(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Lines, 0, -10 } });
    auto before = look();
    ASSERT_TRUE(before.offset && before.field_bounds);
    ASSERT_GT(*before.offset, 1000) << "the tree scrolled far down";

    click(before.field_bounds->center());
    // "note 1" is part of 111 of the 200 names (1, 10 to 19 and 100 to 199), so the results are
    // long enough to scroll as well.
    type("note 1");
    ASSERT_EQ(app.windows.at(first.window).sidebar.query, "note 1");
    auto after = look();
    ASSERT_TRUE(after.offset);
    EXPECT_EQ(*after.offset, 0) << "the results start at the first";

    // Each further query starts again at its first result.
    deliver(kit::core::mouse::CursorMoved { { 100, 400 } });
    deliver(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Lines, 0, -10 } });
    // Without an offset above 0 here, the check after the next letter would also pass on a list
    // that had never moved.
    ASSERT_GT(*look().offset, 0);
    click(before.field_bounds->center());
    type("5");
    EXPECT_EQ(*look().offset, 0);
}

}
