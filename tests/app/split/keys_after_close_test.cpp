// The keys of a window that comes to the front when another window leaves: every open
// window driven headless as the runtime drives them, each with a tree of its own, so a
// test sees whether what went on in the other window (a menu, the palette, a map and
// its save question) took the keys from this window's page.

#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/pane.hpp"
#include "app/files/journal.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/subscription.hpp"
#include "platform/dialog.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "kit/user_interface.hpp"
#include "note/message.hpp"
#include "../app_driver.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

namespace {

using app::PaneAddress;
using kit::core::WindowId;

constexpr kit::core::Size SIZE { 1200, 800 };

// The windows in the order the runtime keeps them; a task's operation runs over every
// tree in that order, or over the one window it names, as the runtime runs it.
struct Desk {
    test::TempDir dir;
    app::App app;
    std::map<WindowId, std::unique_ptr<kit::Simulator>> trees;
    // The questions asked (native dialogs, answered by the test).
    std::size_t questions { 0 };

    void start()
    {
        app.settings.onboarded = true;
        app.settings.last_version = "1.2.2";
        app.settings.notebooks.push_back({ "Notes", dir.path() });
        app.settings.notebook = dir.path();
        auto [main, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        run(std::move(open));
        run(app.load_notebooks());
        front(main.window);
    }

    // A quick note window in front, its page with the caret below the heading.
    PaneAddress quick_note()
    {
        auto const before = trees.size();
        run(app::files::new_quick_note(app));
        // Window ids grow: the new window is the last.
        for (auto const& [id, tree] : trees)
            if (trees.size() > before && id == trees.rbegin()->first) {
                front(id);
                return *app.focused_pane(id);
            }
        ADD_FAILURE() << "no quick note window opened";
        return {};
    }

    // The window manager gives the window the focus.
    void front(WindowId id)
    {
        for (auto const& [other, tree] : trees)
            if (other != id)
                give(other, kit::core::window_event::Unfocused {});
        give(id, kit::core::window_event::Focused {});
    }

    void run(app::Task first)
    {
        std::deque<app::Task> tasks;
        tasks.push_back(std::move(first));
        for (int guard = 0; !tasks.empty() && guard < 1000; ++guard) {
            test::TaskProbe probe(std::move(tasks.front()));
            tasks.pop_front();
            for (auto const& leaf : probe.leaves())
                for (auto& m : outputs(leaf))
                    tasks.push_back(app.update(std::move(m)));
        }
    }

    kit::core::Status give(WindowId id, kit::core::Event const& event)
    {
        auto const found = trees.find(id);
        if (found == trees.end())
            return kit::core::Status::Ignored;
        auto& tree = *found->second;
        tree.frame();
        auto const status = tree.event(event);
        std::vector<app::Message> messages;
        for (auto& m : tree.take_messages())
            if (m.type() == typeid(app::Message))
                messages.push_back(kit::core::take_message<app::Message>(std::move(m)));
        if (auto m = app::event_to_message(event, status, id))
            messages.push_back(std::move(*m));
        for (auto& m : messages)
            run(app.update(std::move(m)));
        return status;
    }

    // Each key as press_of spells it, then each letter of the text, into that window.
    void keys(WindowId id, std::initializer_list<std::string_view> presses)
    {
        for (auto p : presses)
            deliver(id, test::press_of(p));
    }
    void type(WindowId id, std::string_view text)
    {
        for (char c : text)
            deliver(id, c == ' ' ? test::press_of("space") : test::press_of(std::string(1, c)));
    }

    std::string text_of(PaneAddress address)
    {
        auto const* pane = app.pane(address);
        return pane && pane->note ? pane->note->current_text() : "(no note)";
    }

private:
    void deliver(WindowId id, kit::core::keyboard::KeyPressed key)
    {
        if (app.keys.holds_keys()) {
            if (auto m = app::event_to_message(key, kit::core::Status::Held, id))
                run(app.update(std::move(*m)));
            return;
        }
        (void)give(id, key);
    }

    std::vector<app::Message> outputs(test::Leaf const& leaf)
    {
        using namespace kit::core::task;
        std::vector<std::optional<kit::core::AnyMessage>> found;
        std::vector<app::Message> out;
        if (auto const* operate = std::get_if<Operate>(leaf.action)) {
            std::vector<std::unique_ptr<kit::UserInterface>> visited;
            for (auto& [id, tree] : trees)
                if (!operate->window || *operate->window == id)
                    visited.push_back(std::make_unique<kit::UserInterface>(app.view(id), tree->tree(), SIZE));
            kit::core::operation::run(
                *operate->operation, [&](kit::core::Operation& pass) {
                    for (auto& ui : visited)
                        ui->operate(pass);
                },
                [&](kit::core::AnyMessage m) { found.push_back(std::move(m)); });
        } else if (auto const* open = std::get_if<window::Open>(leaf.action)) {
            auto const id = open->id;
            trees.emplace(id, std::make_unique<kit::Simulator>([this, id] { return app.view(id); }, SIZE, test::text_theme()));
            found.push_back(kit::core::AnyMessage(id));
        } else if (auto const* close = std::get_if<window::Close>(leaf.action)) {
            trees.erase(close->id);
            out.push_back(app::msg::WindowClosed { close->id });
        } else if (auto const* given = std::get_if<window::DeliverKey>(leaf.action)) {
            (void)give(given->id, given->key);
        } else if (std::holds_alternative<MainThread>(*leaf.action)) {
            ++questions;
        } else if (auto const* perform = std::get_if<Perform>(leaf.action)) {
            found.push_back(perform->job());
        } else if (auto const* blocking = std::get_if<Blocking>(leaf.action)) {
            found.push_back(blocking->job());
        } else if (auto const* done = std::get_if<Done>(leaf.action)) {
            found.push_back(done->message);
        }
        for (auto& m : found)
            if (auto message = delivered(leaf, std::move(m)))
                out.push_back(std::move(*message));
        return out;
    }
};

app::Message sidebar_for(PaneAddress address, app::sidebar::SidebarMessage m)
{
    auto shared = std::make_shared<app::sidebar::SidebarMessage const>(std::move(m));
    return app::msg::Pane::of(address, { app::PaneEvent::Sidebar { std::move(shared) } });
}

// A quick note with the caret in its body, a second quick note window over it, and
// that window leaves by a road of the row: the first comes to the front, and " five"
// typed there goes into its page, as after a plain switch between windows. What the
// second window took on its way (a menu, the palette) left the keys there as well.
struct KeysAfterClose : test::Gui { };

TEST_F(KeysAfterClose, TheWindowInFrontAfterAnotherLeavesTypesIntoItsPage)
{
    using app::sidebar::SidebarMessage;
    using Answer = platform::dialog::SaveAnswer;
    struct Road {
        char const* name;
        std::function<void(Desk&, PaneAddress)> leave;
    };
    auto close_button = [](Desk& d, PaneAddress other) { d.run(d.app.update(app::msg::WindowCloseRequested { other.window })); };
    auto new_map = [](Desk& d, PaneAddress other) {
        d.run(d.app.update(sidebar_for(other, SidebarMessage { SidebarMessage::ToggleNewMenu {} })));
        d.run(d.app.update(sidebar_for(other, SidebarMessage { SidebarMessage::NewDocument { 0 } })));
        ASSERT_FALSE(d.app.pane(other)->note) << "the map shows in place of the quick note";
        d.keys(other.window, { "tab" });
        d.type(other.window, "child");
        d.keys(other.window, { "enter" });
    };
    auto answered = [close_button](Desk& d, PaneAddress other, Answer answer) {
        close_button(d, other);
        ASSERT_EQ(d.questions, 1u) << "the map's question";
        d.run(d.app.update(app::msg::CloseMapAnswered { answer, other, d.app.pane(other)->map.document_id }));
    };
    std::vector<Road> const roads {
        { "its close button", close_button },
        { "Ctrl+W twice", [](Desk& d, PaneAddress other) { d.keys(other.window, { "ctrl-w", "ctrl-w" }); } },
        { "its close button, once its quick note has text", [close_button](Desk& d, PaneAddress other) {
             d.type(other.window, "bee");
             ASSERT_NE(d.text_of(other).find("bee"), std::string::npos) << d.text_of(other);
             close_button(d, other);
         } },
        { "the New menu's Mind Map, a child, its close button and Don't Save", [=](Desk& d, PaneAddress other) {
             new_map(d, other);
             answered(d, other, Answer::DontSave);
         } },
        { "the New menu's Mind Map, a child, its close button and Save", [=](Desk& d, PaneAddress other) {
             new_map(d, other);
             answered(d, other, Answer::Save);
         } },
        { "the New menu closed with Escape, typing there, and its close button", [close_button](Desk& d, PaneAddress other) {
             d.run(d.app.update(sidebar_for(other, SidebarMessage { SidebarMessage::ToggleNewMenu {} })));
             d.keys(other.window, { "escape" });
             d.type(other.window, "bee");
             EXPECT_NE(d.text_of(other).find("bee"), std::string::npos) << "the menu kept the keys: " << d.text_of(other);
             close_button(d, other);
         } },
        { "Ctrl+P closed with Escape, typing there, and its close button", [close_button](Desk& d, PaneAddress other) {
             d.keys(other.window, { "ctrl-p", "escape" });
             d.type(other.window, "bee");
             EXPECT_NE(d.text_of(other).find("bee"), std::string::npos) << "the palette kept the keys: " << d.text_of(other);
             close_button(d, other);
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        Desk d;
        d.start();
        auto const first = d.quick_note();
        d.type(first.window, "one");
        ASSERT_NE(d.text_of(first).find("one"), std::string::npos) << d.text_of(first);
        auto const other = d.quick_note();
        ASSERT_NE(other.window, first.window);
        road.leave(d, other);
        ASSERT_FALSE(d.app.windows.contains(other.window)) << "the other window stayed";
        d.front(first.window);
        d.type(first.window, " five");
        auto const text = d.text_of(first);
        EXPECT_NE(text.find("one five"), std::string::npos) << text;
    }
}


// One note in two windows: a switch of its view made in one window replaces what the
// other shows too, and what held that window's keys (its page, its source) went with
// it. Back in that window, typing goes to the view it shows now.
TEST_F(KeysAfterClose, AViewSwitchInAnotherWindowLeavesThisWindowTypingIntoTheViewItShows)
{
    using Mode = note::doc::NoteView;
    struct Road {
        char const* name;
        std::vector<Mode> switches;
        // Where " five" went, once typed in the first window.
        bool in_source;
    };
    std::vector<Road> const roads {
        { "to the source", { Mode::Source }, true },
        { "to the source and back to the page", { Mode::Source, Mode::Page }, false },
        { "to the board and back to the page", { Mode::Board, Mode::Page }, false },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        Desk d;
        d.start();
        auto const first = d.quick_note();
        d.type(first.window, "one");
        auto const path = d.app.pane(first)->note->path;
        auto const other = d.quick_note();
        d.run(d.app.open_path(other, path));
        ASSERT_TRUE(d.app.pane(other)->note.same_document(d.app.pane(first)->note)) << "one note in both windows";
        for (Mode m : road.switches)
            d.run(d.app.update(app::msg::Pane { other, {}, std::make_shared<note::NoteMessage>(note::NoteMessage::show_as(m)) }));
        d.front(first.window);
        d.type(first.window, " five");
        auto const& doc = *d.app.pane(first)->note;
        ASSERT_EQ(doc.mode.is_source(), road.in_source);
        auto const text = road.in_source ? doc.mode.source->text() : doc.current_text();
        EXPECT_NE(text.find(road.in_source ? " five" : "one five"), std::string::npos) << text;
    }
}

}
