// The window drawn headless: the sidebar's divider leaves the title bar uncrossed, the
// start page lies on the map's dot grid unless the grid is hidden, the sidebar shows the
// grabbing hand while one of its entries is dragged, a tab whose pane has unsaved
// changes shows the dot (a view shown over it, none), and the palette's box covers the note behind it.

#include "window_view.hpp"
#include "app/base/msg/pane.hpp"
#include "app/command_palette/update.hpp"
#include "app/command_palette/model/message.hpp"
#include "../app_driver.hpp"
#include "../../support/files.hpp"
#include "../../support/paint.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using theme::ColorRole;

struct Chrome : test::WindowView {
    QImage image;

    void render() { image = sim->render(); }
    QRgb pixel(int x, int y) const { return image.pixel(x, y) & 0xffffff; }
};

TEST_F(Chrome, TheSidebarDividerStartsBelowTheTitleBar)
{
    ASSERT_GE(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f);
    render();
    int const x = int(app.settings.shown_sidebar_width());
    EXPECT_TRUE(test::near(pixel(x, 26), test::role_rgb(ColorRole::BgDark))) << "beside the title bar";
    EXPECT_TRUE(test::near(pixel(x, 400), test::role_rgb(ColorRole::SurfaceHi))) << "beside the sidebar's rows";
}

TEST_F(Chrome, TheStartPageLiesOnTheDotGridUnlessTheGridIsHidden)
{
    ASSERT_TRUE(app.pane(first)->chooser);
    QRgb const bg = test::role_rgb(ColorRole::Bg);
    // A strip of the pane left of the chooser, above the command bar.
    auto marks = [&] {
        int count = 0;
        for (int y = 150; y < 700; ++y)
            for (int x = 270; x < 380; ++x)
                count += test::near(pixel(x, y), bg, 4) ? 0 : 1;
        return count;
    };
    render();
    EXPECT_GT(marks(), 0) << "the grid's dots";
    app.settings.grid_hidden = true;
    render();
    EXPECT_EQ(marks(), 0);
}

TEST_F(Chrome, TheSidebarShowsTheGrabbingHandWhileAnEntryIsDragged)
{
    auto& sidebar = app.windows.at(first.window).sidebar;
    kit::Point const below_the_rows { 100, 400 };
    struct Case {
        char const* name;
        std::optional<app::sidebar::PressedRow> pressed;
        bool grabbing;
    };
    std::vector<Case> const cases {
        { "nothing pressed", std::nullopt, false },
        { "pressed, not yet moved to another row", app::sidebar::PressedRow { .path = "/nb/Plan.md", .dragging = false }, false },
        { "dragged", app::sidebar::PressedRow { .path = "/nb/Plan.md", .dragging = true }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        sidebar.pressed = c.pressed;
        (void)sim->move_to(below_the_rows);
        EXPECT_EQ(sim->interaction() == kit::Interaction::Grabbing, c.grabbing);
    }
}

TEST_F(Chrome, ATabWhosePaneHasUnsavedChangesShowsTheDot)
{
    auto& w = app.windows.at(first.window);
    auto& pane = *app.pane(first);
    pane = app::Pane::blank();
    (void)w.insert_tab(first.window, app::Pane::blank());
    w.select_tab(0);
    // Muted marks in the first tab, whose title is in the text colour while it is active.
    auto const left = int(app.settings.shown_sidebar_width()) + 1;
    auto marks = [&] {
        int count = 0;
        for (int y = 54; y < 83; ++y)
            for (int x = left; x < left + 300; ++x)
                count += test::near(pixel(x, y), test::role_rgb(ColorRole::Muted), 24) ? 1 : 0;
        return count;
    };
    render();
    int const clean = marks();
    (void)pane.map.add_child(pane.map.map.main_topic());
    ASSERT_TRUE(pane.map.has_unsaved_changes());
    render();
    EXPECT_GT(marks(), clean + 4) << "the unsaved dot beside the title";
    // The Todos view shown in the pane over that map: the tab reads "Todos", and the dot
    // of the map below is not its.
    pane.view = app::PaneView { app::PaneView::Kind::Todos };
    render();
    int const todos = marks();
    pane.map.undo();
    ASSERT_FALSE(pane.map.has_unsaved_changes());
    render();
    EXPECT_EQ(todos, marks()) << "no dot beside Todos";
}

// The palette's box hides the note behind it, with rows and with none ("No matches"):
// over a note whose heading lies under the box, the box looks as it does over a note
// without one.
TEST_F(Chrome, ThePaletteCoversTheNoteBehindIt)
{
    test::TempDir dir;
    using app::command_palette::PaletteMessage;
    auto box_over = [&](std::string const& note, std::string const& query, int height) {
        auto const path = dir / "Behind.md";
        test::write_file(path, note);
        app.windows.at(first.window).palette.reset();
        (void)test::settle(app, app.open_path(first, path));
        (void)test::settle(app, app::command_palette::toggle_commands(app, first.window));
        (void)test::send(app, app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(PaletteMessage::query(query)) } }));
        render();
        // The box below its field: 560 wide, centred, 72 below the window's top.
        return image.copy(320 + 8, 72 + 48, 560 - 16, height);
    };
    std::string const heading = "# BOM note BOM note BOM note\n\n" + std::string(40, 'x') + "\n";
    struct Case {
        char const* query;
        int height; // of the box below its field
    };
    for (auto const& c : { Case { "zzqqxxjj", 20 }, Case { "", 200 } }) {
        SCOPED_TRACE(c.query);
        auto const over_heading = box_over(heading, c.query, c.height);
        auto const over_nothing = box_over("\n", c.query, c.height);
        int differing = 0;
        for (int y = 0; y < over_heading.height(); ++y)
            for (int x = 0; x < over_heading.width(); ++x)
                differing += over_heading.pixel(x, y) != over_nothing.pixel(x, y);
        EXPECT_EQ(differing, 0) << "the note shows through the palette";
    }
}

}
