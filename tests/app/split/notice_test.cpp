// A map's notice in the window's tree headless: it offers a control that looks
// pressable, and pressing that control closes the notice.

#include "app/state/app.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A single map pane in one window, drawn by a simulator whose callback reads the app through
// `this`. A test can therefore change the state directly and have the next frame show it.
struct Notice : test::Gui {
    app::App app;
    app::PaneAddress first;
    std::unique_ptr<kit::Simulator> sim;

    Notice()
    {
        app.settings.onboarded = true;
        app.settings.last_version = "1.2.2";
        auto [address, open] = app.open_window(app::Pane::of_map(mindmap::Map::from_main_topic("Plan"), std::nullopt, std::nullopt), app::WindowPlacement::Centred);
        (void)std::move(open);
        // Set before the simulator is built, because its view callback looks the window up through
        // `first`.
        first = address;
        sim = std::make_unique<kit::Simulator>([this] { return app.view(first.window); }, kit::Size { 1200, 800 }, test::text_theme());
    }
    std::optional<std::string>& notice() { return app.pane(first)->map.notice; }

    // The cursor's look at each point of a row.
    std::vector<kit::Interaction> looks(float y, int from, int to)
    {
        // Entry i of the row belongs to x = from + 2 * i, which the test relies on to turn an
        // index back into a position.
        std::vector<kit::Interaction> row;
        for (int x = from; x < to; x += 2) {
            sim->move_to({ float(x), y });
            row.push_back(sim->interaction());
        }
        return row;
    }
};

TEST_F(Notice, ACloseButtonDismissesIt)
{
    sim->frame();
    QImage const bare = sim->render();
    notice() = "“Plan” was changed elsewhere, so your changes were saved to “Plan 2” beside it";
    sim->frame();
    QImage const shown = sim->render();
    // Where the notice is drawn: the pixels it changed.
    int left = bare.width(), right = -1, top = bare.height(), bottom = -1;
    // The bounds start inside out, so if no pixel differs `left` stays at the image's width and
    // `right` at -1, and the assertion below fails.
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            if (bare.pixel(x, y) == shown.pixel(x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_LT(left, right) << "the notice is drawn";
    float const middle = float(top + bottom) / 2;
    // Both rows cover the same points, so equal indexes compare one spot with and without the
    // notice. A pointer cursor that the content beneath shows by itself is thereby not taken for
    // the control.
    auto const with = looks(middle, left, right + 1);
    notice().reset();
    auto const without = looks(middle, left, right + 1);
    notice() = "“Plan” was changed elsewhere, so your changes were saved to “Plan 2” beside it";
    std::optional<int> control;
    // The first match ends the search: with `left` at 400, index 10 gives x = 420.
    for (std::size_t i = 0; i < with.size() && !control; ++i)
        if (with[i] == kit::Interaction::Pointer && without[i] != kit::Interaction::Pointer)
            control = left + int(i) * 2;
    ASSERT_TRUE(control) << "nothing in the notice shows that it can be pressed";
    EXPECT_GT(*control, (left + right) / 2) << "the control closes the row, after the text";

    sim->click({ float(*control), middle });
    // The click only queues messages; the notice can close once they are handed to the app's
    // update.
    for (auto& m : sim->take_messages())
        if (m.type() == typeid(app::Message))
            (void)app.update(std::any_cast<app::Message>(std::move(m)));
    EXPECT_FALSE(notice());
}

}
