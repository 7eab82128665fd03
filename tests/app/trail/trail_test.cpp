// The trail of visited documents: the refresh after each message moves it by what the
// pane shows, and going back and forward announces the step the refresh then takes.

#include "app/state/app.hpp"
#include "app/base/msg/mouse_back_forward.hpp"
#include "app/whats_new/model/whats_new.hpp"
#include "app/trail/trail.hpp"
#include "app/document/open.hpp"
#include "app/whats_new/modal.hpp"
#include "../app_driver.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::PaneAddress;
using Paths = std::vector<app::Path>;

struct TrailFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;
    app::Path p, q, r, s;

    TrailFixture()
    {
        app.settings.onboarded = true;
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        p = make("P.tovra");
        q = make("Q.tovra");
        r = make("R.md");
        s = make("S.tovra");
    }
    app::Path make(char const* name)
    {
        auto path = dir / name;
        test::write_file(path, path.extension() == ".md" ? std::string("# R\n") : mindmap::serialize_map(mindmap::Map::from_main_topic(name)));
        return path;
    }
    // Opens as the update would, with the refresh after each message.
    void open(app::Path const& path)
    {
        (void)test::settle(app, app.open_path(first, path));
        app::trail::refresh(app);
    }
    void go(app::trail::TrailStep step)
    {
        (void)test::settle(app, app::trail::go(app, first, step));
        app::trail::refresh(app);
    }
    app::trail::Trail& trail() { return app.trails[first]; }
    void expect(Paths back, std::optional<app::Path> current, Paths forward)
    {
        EXPECT_EQ(trail().back, back);
        EXPECT_EQ(trail().current, current);
        EXPECT_EQ(trail().forward, forward);
    }
};

TEST_F(TrailFixture, BackAndForward)
{
    open(p);
    open(q);
    open(r);
    expect({ p, q }, r, {});
    go(app::trail::TrailStep::Back);
    expect({ p }, q, { r });
    go(app::trail::TrailStep::Forward);
    expect({ p, q }, r, {});
    // Another document after going back loses the way forward.
    go(app::trail::TrailStep::Back);
    open(s);
    expect({ p, q }, s, {});
}

TEST_F(TrailFixture, TheMouseButtonsWaitWhileWhatsNewIsOpen)
{
    open(p);
    open(q);
    app::whats_new::open(app, app::whats_new::sections(first.window, std::nullopt));
    (void)test::send(app, app::msg::MouseBackForward { .window = first.window, .back = true });
    expect({ p }, q, {});
    app::whats_new::close(app);
    (void)test::send(app, app::msg::MouseBackForward { .window = first.window, .back = true });
    expect({}, p, { q });
}

TEST_F(TrailFixture, ViewsAndUntitledMapsHaveNoPlace)
{
    open(q);
    open(r);
    go(app::trail::TrailStep::Back);
    expect({}, q, { r });
    // To a view: the document is recorded, the way forward kept.
    app.pane(first)->view = app::PaneView {};
    app::trail::refresh(app);
    expect({ q }, std::nullopt, { r });
    // Back to the same document: nothing recorded, but the way forward goes.
    app.pane(first)->view.reset();
    app::trail::refresh(app);
    expect({ q }, q, {});
    open(s);
    expect({ q }, s, {}); // Q is recorded once
    app::document::reset_pane(app, first);
    app::trail::refresh(app);
    expect({ q, s }, std::nullopt, {});
}

TEST_F(TrailFixture, GoneDocumentsFailedLoadsAndTheLimit)
{
    open(p);
    open(q);
    open(s);
    std::filesystem::remove(q);
    go(app::trail::TrailStep::Back);
    expect({}, p, { s }); // Q was skipped and dropped
    std::filesystem::remove(p);
    open(s);
    trail().back = { p };
    go(app::trail::TrailStep::Back);
    expect({}, s, {});
    EXPECT_EQ(trail().pending, app::trail::TrailStep::None);
    // A load that fails leaves the step announced and the list as it was.
    test::write_file(q, "not a map");
    trail().back = { q };
    go(app::trail::TrailStep::Back);
    EXPECT_EQ(trail().back, Paths { q });
    EXPECT_EQ(trail().pending, app::trail::TrailStep::Back);
    // The 101st push drops the oldest.
    Paths list;
    for (int i = 0; i < 101; ++i)
        app::trail::record(list, i % 2 ? s : r);
    EXPECT_EQ(list.size(), app::trail::TRAIL_LIMIT);
    app::trail::record(list, s);
    EXPECT_EQ(list.size(), app::trail::TRAIL_LIMIT) << "no two equal neighbours";
    app::trail::record(list, dir / "missing.md");
    EXPECT_EQ(list.back(), s);
    // A closed pane's trail goes with the next refresh.
    app.windows.clear();
    app::trail::refresh(app);
    EXPECT_TRUE(app.trails.empty());
}

}
