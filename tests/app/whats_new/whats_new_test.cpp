// What's New: the changelog's pieces and items, which sections show and which
// are new, and when the overlay opens and closes.

#include "app/state/app.hpp"
#include "app/base/msg/close_modal.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/whats_new/view.hpp"
#include "app/whats_new/modal.hpp"
#include "../app_driver.hpp"
#include "../../kit/gui.hpp"
#include "kit/simulator.hpp"
#include "../../kit/text_keys.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using namespace app::whats_new;

TEST(WhatsNewChangelog, PiecesItemsAndShownSections)
{
    // The first line, trimmed, is the heading. Text before the first item, the ### line, the
    // unindented prose and "-x", which has no space after its dash, are all dropped. An indented
    // line joins the item above it with a single space, giving "One goes on".
    auto [heading, items] = parse_items(" 1.0.0 \r\n  before any item\r\n### Added\r\n- One\r\n  goes on \r\n\r\n- Two  \r\nprose\r\n-x\r\n");
    EXPECT_EQ(heading, "1.0.0");
    EXPECT_EQ(items, (std::vector<std::string> { "One goes on", "Two" }));

    std::string_view const text = "# Changelog\n## Unreleased\n- Soon\n## 9.0.0\n- Later\n## 1.0.0\n- First\n";
    std::optional<std::string_view> rest = text;
    auto const running = *platform::updates::read_version("1.2.2");
    // One call passes over Unreleased and 9.0.0, which is later than the running 1.2.2, and
    // returns 1.0.0. That is above the last seen 0.9, hence new.
    auto only = parse_section(rest, running, Version { { 0, 9 } });
    ASSERT_TRUE(only);
    EXPECT_EQ(only->title, "Version 1.0.0");
    EXPECT_EQ(only->items, std::vector<std::string> { "First" });
    EXPECT_TRUE(only->is_new);
    // The first call moved `rest` past the section it returned, so the second finds nothing left
    // and gives no value, which is how a caller knows to stop.
    EXPECT_FALSE(parse_section(rest, running, std::nullopt));

    auto titles_and_badges = [](std::optional<std::string_view> last) {
        std::vector<std::pair<std::string, bool>> out;
        for (auto const& s : sections({}, last).sections)
            out.emplace_back(s.title, s.is_new);
        return out;
    };
    using Shown = std::vector<std::pair<std::string, bool>>;
    // Sections run from newest to oldest, and only versions strictly above the last seen one get
    // the badge: 1.1.1 itself does not.
    EXPECT_EQ(titles_and_badges("1.1.1"), (Shown { { "Version 1.2.2", true }, { "Version 1.2.1", true }, { "Version 1.2.0", true },
                                              { "Version 1.1.1", false }, { "Version 1.1.0", false }, { "Version 1.0.0", false } }));
    // Index 2 is Version 1.2.0. A part left out counts as zero, so it equals the last seen version
    // and is not new.
    EXPECT_FALSE(titles_and_badges("1.2")[2].second) << "1.2 is 1.2.0";
    // Index 3 is Version 1.1.1, above 1.1.0.
    EXPECT_TRUE(titles_and_badges("1.1")[3].second) << "1.1 is older than 1.1.1";
    EXPECT_FALSE(titles_and_badges("1.2")[3].second);
    // With no last version there is nothing to compare with, so no section is badged, yet all are
    // still listed.
    for (auto const& s : sections({}, std::nullopt).sections) {
        EXPECT_FALSE(s.is_new);
        EXPECT_FALSE(s.items.empty()) << s.title;
    }
    EXPECT_FALSE(has_unseen("1.2.2"));
    // A version that cannot be read counts as nothing unseen.
    EXPECT_FALSE(has_unseen("garbage"));
    EXPECT_TRUE(has_unseen("1.2.1"));
    // The built-in changelog has CRLF line ends, so the sections above also exercise the trimming
    // of carriage returns on the real text.
    EXPECT_NE(CHANGELOG.find("\r\n"), std::string_view::npos);
}

struct BootCase {
    char const* name;
    char const* config; // config.toml, none: no file
    bool shown;
    // Compared only in rows where `shown` is true.
    bool badges;
};

TEST(WhatsNewBoot, OpensForAReturningUserOnly)
{
    std::vector<BootCase> const cases {
        { "a new user", nullptr, false, false },
        { "the version seen", "last_version = \"1.2.2\"\nonboarded = true\n", false, false },
        { "an older version", "last_version = \"1.1.1\"\nonboarded = true\n", true, true },
        { "an unreadable version", "last_version = \"next\"\nonboarded = true\n", false, false },
        { "no version, not new", "onboarded = true\n", true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.config)
            test::write_file(dir / "config.toml", c.config);
        // The startup task is not run: the checks below see the state just as boot leaves it.
        auto [app, task] = app::App::boot({ dir.path(), std::nullopt, std::nullopt });
        (void)std::move(task);
        ASSERT_EQ(app.modal.has_value(), c.shown);
        // The running version is recorded in every row, shown or not, even over an unreadable one.
        EXPECT_EQ(app.settings.last_version, std::optional<std::string>("1.2.2"));
        if (c.shown) {
            EXPECT_EQ(app.modal->window, app.windows.begin()->first);
            // The front section is the newest, so it carries a badge if any section does.
            EXPECT_EQ(app.modal->sections.front().is_new, c.badges);
        }
    }
}

using app::App;

// The app holds one overlay, tied to one window. Toggling from that window closes it, while
// toggling from another moves it there.
TEST(WhatsNewModal, OpensClosesAndMoves)
{
    App app;
    app.settings.onboarded = true;
    auto [a, open_a] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
    auto [b, open_b] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open_a);
    (void)std::move(open_b);
    (void)app::whats_new::toggle(app, a.window);
    ASSERT_TRUE(app.modal);
    EXPECT_EQ(app.modal->window, a.window);
    (void)app::whats_new::toggle(app, b.window);
    ASSERT_TRUE(app.modal) << "it moves to the other window";
    EXPECT_EQ(app.modal->window, b.window);
    (void)app::whats_new::toggle(app, b.window);
    EXPECT_FALSE(app.modal) << "and closes over its own";
    (void)app::whats_new::toggle(app, a.window);
    (void)test::send(app, app::msg::EscapePressed { a.window });
    EXPECT_FALSE(app.modal);
    (void)app::whats_new::toggle(app, a.window);
    (void)test::send(app, app::msg::CloseModal {});
    EXPECT_FALSE(app.modal);
    (void)app::whats_new::toggle(app, b.window);
    (void)test::send(app, app::msg::WindowClosed { b.window });
    // The overlay goes with its window, or it would name one that is no longer open.
    EXPECT_FALSE(app.modal);
}

}

using WhatsNewView = test::Gui;

// The 520-wide card is centred in the 800 x 800 window and held to 640 high: its header
// row starts 18 below its top at y = 80, with the title at the left and the 28-wide close
// button 18 from its right edge at x = 660.
TEST_F(WhatsNewView, TheTitleTakesTheHeaderAndTheCloseButtonSitsAtItsRight)
{
    auto const shown = sections(kit::core::WindowId { 1 }, std::nullopt);
    kit::Simulator sim { [&] { return view(shown); }, { 800, 800 }, test::text_theme() };
    auto const closes_after_click_at = [&](float x) {
        // Drops messages left from before, so that only this click can count.
        sim.take_messages();
        sim.click({ x, 112 });
        // The type is checked first because any_cast to a value throws when the held type differs.
        for (auto& m : sim.take_messages())
            if (m.type() == typeid(app::Message) && std::any_cast<app::Message>(m).kind() == app::MessageKind::CloseModal)
                return true;
        return false;
    };
    EXPECT_FALSE(closes_after_click_at(180)) << "the title lies at the left";
    // The card spans x = 140 to 660, so the button spans 614 to 642 and 628 is its middle. The
    // click at 180 falls 22 into the title, which starts at 158.
    EXPECT_TRUE(closes_after_click_at(628));
}

