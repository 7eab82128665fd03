// The sidebar's rows stay where the user points: rows of the same time keep one order,
// and a notebook read that would move them waits while the pointer is over the sidebar.

#include "app/state/app.hpp"
#include "app/base/msg/notebook_read.hpp"
#include "app/opening/model/read_outcome.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/sidebar_still.hpp"
#include "app/sidebar/model/message.hpp"
#include "mindmap/editor/message.hpp"
#include "fixture.hpp"
#include "../app_driver.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace fixture;
using app::sidebar::SidebarMessage;

std::vector<std::string> recent_names(app::indexes::LibraryModel const& library)
{
    std::vector<std::string> out;
    for (auto const& file : library.recent_files)
        out.push_back(file.name);
    return out;
}

TEST(SidebarRowsStay, RowsOfTheSameTimeKeepTheirOrderByName)
{
    std::vector<std::vector<char const*>> const listings = {
        { "c", "a", "e", "b", "d" }, { "e", "d", "c", "b", "a" }, { "b", "d", "a", "e", "c" }, { "a", "b", "c", "d", "e" } };
    for (auto const& names : listings) {
        std::vector<library::TreeEntry> files { file("/n/new.md", at(9min)) };
        for (auto const* name : names)
            files.push_back(file(std::string("/n/") + name + ".md", at(1min)));
        auto library = app::indexes::LibraryModel::of({ notebook("/n", std::move(files)) });
        EXPECT_EQ(recent_names(library), (std::vector<std::string> { "new", "a", "b", "c", "d", "e" })) << names[0] << names[1] << names[2];
    }
}

// A window over a notebook sorted by modified time: Budget, then Second.
struct HeldReads : testing::Test {
    app::App app;
    app::PaneAddress first;

    HeldReads()
    {
        app.settings.onboarded = true;
        app.settings.notebooks = { { "Notes", "/n" } };
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        read(at(2min), at(1min));
    }
    // Runs the message and what follows it, but for the rest's timer: the test sends that.
    void send(app::Message first)
    {
        std::deque<app::Message> queue;
        queue.push_back(std::move(first));
        for (int guard = 0; !queue.empty() && guard < 1000; ++guard) {
            test::TaskProbe probe(app.update(std::move(queue.front())));
            queue.pop_front();
            for (auto& m : probe.messages())
                if (m.kind() != app::MessageKind::SidebarStill)
                    queue.push_back(std::move(m));
        }
    }
    // The notebook as a read gives it, Budget and Second last saved at these times.
    void read(library::Time budget, library::Time second, std::vector<library::TreeEntry> more = {})
    {
        app.reads.loading.insert("/n");
        more.push_back(file("/n/Second.md", second));
        more.push_back(file("/n/Budget.md", budget));
        library::TreeRead tree { "/n", std::move(more) };
        send(app::Message(app::msg::NotebookRead { std::make_shared<app::opening::NotebookReadOutcome>(app::opening::NotebookReadOutcome { std::move(tree) }), "/n" }));
    }
    void sidebar(SidebarMessage m)
    {
        send(app::Message(app::msg::Pane::of(first, { app::PaneEvent::Sidebar { std::make_shared<SidebarMessage const>(std::move(m)) } })));
    }
    std::string rows() const
    {
        std::string out;
        for (auto const& entry : app.library->notebooks.front()->tree)
            out += (out.empty() ? "" : " ") + entry.file()->name;
        return out;
    }
};

TEST_F(HeldReads, AReadWaitsWhileThePointerIsOverTheSidebarUntilItLeaves)
{
    ASSERT_EQ(rows(), "Budget Second");
    sidebar({ SidebarMessage::PointerInside { true } });
    read(at(2min), at(5min)); // Second saved
    EXPECT_EQ(rows(), "Budget Second") << "no row moves under the pointer";
    read(at(2min), at(7min)); // and again
    EXPECT_EQ(rows(), "Budget Second");
    sidebar({ SidebarMessage::PointerInside { false } });
    EXPECT_EQ(rows(), "Second Budget");
    EXPECT_EQ(app.library->notebooks.front()->tree.front().file()->modified, at(7min)) << "the latest read, applied last";
    EXPECT_TRUE(app.reads.loading.empty());

    // Outside the sidebar a read applies at once.
    read(at(8min), at(7min));
    EXPECT_EQ(rows(), "Budget Second");
}

TEST_F(HeldReads, AReadThatMovesNoRowAgainstAnotherAppliesAtOnce)
{
    sidebar({ SidebarMessage::PointerInside { true } });
    read(at(2min), at(1min), { file("/n/Cash.md", at(9min)) }); // a new note, first in the tree
    EXPECT_EQ(rows(), "Cash Budget Second");
    read(at(2min), at(1min)); // gone again
    EXPECT_EQ(rows(), "Budget Second");
}

TEST_F(HeldReads, AReadWaitsUntilThePointerRestsASecond)
{
    sidebar({ SidebarMessage::PointerInside { true } });
    read(at(2min), at(5min));
    EXPECT_EQ(rows(), "Budget Second");
    // The pointer moved since the wait began: the rest starts again.
    sidebar({ SidebarMessage::PointerInside { true } });
    send(app::Message(app::msg::SidebarStill { 0 }));
    EXPECT_EQ(rows(), "Budget Second");
    send(app::Message(app::msg::SidebarStill { app.reads.pointer_moves }));
    EXPECT_EQ(rows(), "Second Budget");
}

}
