// A window's set-up as the dispatch hands it to the toolkit, and the themed icon's
// round trip, headless.

#include "app/state/app.hpp"
#include "app/split/caption.hpp"
#include "app/base/msg/app_icon_rendered.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/window_opened.hpp"
#include "app/split/window_setup.hpp"
#include "task_probe.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using app::App;
using kit::core::WindowId;
namespace task = kit::core::task;

struct WindowSetup : testing::Test {
    App app;
    WindowId first;
    WindowId second;

    WindowSetup()
    {
        // Whatever runs here, no check may leave this machine.
        ::setenv("TOVRA_UPDATE_URL", "https://127.0.0.1:1", 1);
        first = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred).first.window;
        second = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System).first.window;
    }
    test::TaskProbe send(app::Message m) { return test::TaskProbe(app.update(std::move(m))); }
    static app::app_icon::Icon icon(std::size_t bytes) { return std::make_shared<std::vector<std::uint8_t> const>(bytes, std::uint8_t(7)); }
};

TEST_F(WindowSetup, FirstWindowStartsOneCheckEveryWindowGetsItsSetUp)
{
    auto const opened = send(app::msg::WindowOpened { first });
    EXPECT_TRUE(app.updates_started);
    EXPECT_EQ(opened.count<task::Perform>(), 1u); // the check's thread starts when the runtime runs it
    EXPECT_EQ(opened.count<task::window::RunWithHandle>(), 1u);
    ASSERT_EQ(opened.count<task::window::ScaleFactor>(), 1u);
    EXPECT_EQ(opened.all<task::window::ScaleFactor>()[0]->id, first);
    EXPECT_EQ(opened.count<task::window::SetIcon>(), 0u); // no themed icon is kept
    EXPECT_EQ(app.last_focused_window, first);

    auto const later = send(app::msg::WindowOpened { second });
    EXPECT_EQ(later.count<task::Perform>(), 0u);
    EXPECT_EQ(later.count<task::window::RunWithHandle>(), 1u);
    EXPECT_EQ(later.count<task::window::ScaleFactor>(), 1u);
    EXPECT_EQ(app.last_focused_window, second); // also when it is not focused
}

TEST_F(WindowSetup, AKeptThemedIconFollowsTheSetUpOfANewWindow)
{
    app.updates_started = true;
    app.app_icon.icon = icon(app::app_icon::BYTES);
    auto const opened = send(app::msg::WindowOpened { second });
    ASSERT_EQ(opened.count<task::window::SetIcon>(), 1u);
    auto const& leaves = opened.leaves();
    // The chain: the set-up with the built-in icon first, then the themed one.
    auto const setup = std::find_if(leaves.begin(), leaves.end(), [](auto const& l) { return std::holds_alternative<task::window::RunWithHandle>(*l.action); });
    auto const themed = std::find_if(leaves.begin(), leaves.end(), [](auto const& l) { return std::holds_alternative<task::window::SetIcon>(*l.action); });
    EXPECT_LT(setup, themed);
    EXPECT_EQ(std::get<task::window::SetIcon>(*themed->action).icon.width, 256u);
}

TEST_F(WindowSetup, ThemedIconAnswersOnlyTheLastRequest)
{
    app.settings.app_icon_themed = true;
    theme::CURRENT = 3;
    auto const render = test::TaskProbe(app::split::update_app_icon(app));
    EXPECT_EQ(render.count<task::Blocking>(), 1u);
    EXPECT_EQ(app.app_icon.theme, std::optional<theme::ThemeId>(3));
    // An answer for another theme, no icon, or one of the wrong size sets nothing.
    struct Case {
        char const* name;
        std::uint8_t theme;
        app::app_icon::Icon icon;
        std::size_t set;
    };
    Case const cases[] = {
        { "older theme", 2, icon(app::app_icon::BYTES), 0 },
        { "no icon", 3, nullptr, 0 },
        { "262,143 bytes", 3, icon(262'143), 0 },
        { "262,148 bytes", 3, icon(262'148), 0 },
        { "this theme", 3, icon(app::app_icon::BYTES), 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(app::msg::AppIconRendered { c.theme, c.icon }).count<task::window::SetIcon>(), c.set);
    }
    EXPECT_TRUE(app.app_icon.icon);
    // Turned off while a render runs: the built-in icon on every window, the late answer dropped.
    app.settings.app_icon_themed = false;
    auto const off = test::TaskProbe(app::split::update_app_icon(app));
    EXPECT_EQ(off.count<task::window::RunWithHandle>(), 2u);
    EXPECT_FALSE(app.app_icon.theme);
    EXPECT_FALSE(app.app_icon.icon);
    EXPECT_TRUE(send(app::msg::AppIconRendered { 3, icon(app::app_icon::BYTES) }).is_empty());
    theme::CURRENT = 0;
}

TEST_F(WindowSetup, CheckForUpdatesStartsACheckEachTime)
{
    for (int i = 0; i < 2; ++i) {
        auto const check = send(app::msg::Command { ::command::Command::of(::command::Kind::CheckForUpdates) });
        EXPECT_EQ(check.count<task::Perform>(), 1u);
    }
}

TEST(Caption, LayoutLeavesTheLeftEndEmpty)
{
    using app::split::CaptionButton;
    EXPECT_EQ(app::split::caption_layout(),
        (std::array { CaptionButton::Empty, CaptionButton::Empty, CaptionButton::Empty, CaptionButton::Minimize, CaptionButton::Maximize, CaptionButton::Close }));
}

}
