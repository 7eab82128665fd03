// A note pane alone in a real window, driven from outside by note_window_test.sh: the
// note named on the command line is opened with its page focused, every message of
// the pane's view goes through the pane's update, Ctrl+F opens the find bar (each
// change of its query is reported), Ctrl+S writes the note back to its file, and
// Ctrl+Q ends. It reports on standard output, one line at a time, and with
// KIT_SCREENSHOT set saves the screen there when it ends.

#include "kit/application.hpp"
#include "note/doc/editable.hpp"
#include "note/message.hpp"
#include "note/view/note_view.hpp"
#include "theme/theme.hpp"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

namespace {

struct Opened {
    kit::core::WindowId id;
};
struct Save {
};
struct Quit {
};
using Message = std::variant<Opened, note::NoteMessage, Save, Quit>;

struct State {
    note::doc::Doc doc;
    // How the window's pane shows it.
    note::doc::DocView view {};
};

void say(std::string const& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void save_screen()
{
    char const* path = std::getenv("KIT_SCREENSHOT");
    if (!path || !QGuiApplication::primaryScreen())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(path));
}

// The pane's own requests (links, menu candidates) have no one to answer them here.
kit::core::Task<Message> pane_task(note::doc::DocTask task)
{
    return std::move(task).map([](note::doc::DocRequest) -> Message { return Quit {}; });
}

kit::core::Task<Message> update(State& state, Message message)
{
    if (auto* opened = std::get_if<Opened>(&message)) {
        say("opened " + std::to_string(opened->id.value));
        return pane_task(state.doc.focus(state.view));
    }
    if (auto* m = std::get_if<note::NoteMessage>(&message)) {
        if (m->tag == note::NoteMessage::Tag::OpenLink || m->tag == note::NoteMessage::Tag::OpenExternally)
            return {};
        bool const finds = m->tag == note::NoteMessage::Tag::Find;
        auto task = pane_task(state.doc.update(state.view, std::move(*m)));
        if (finds)
            say("find " + state.view.find.query);
        return task;
    }
    if (std::holds_alternative<Save>(message)) {
        std::ofstream out(state.doc.path, std::ios::binary | std::ios::trunc);
        out << state.doc.current_text();
        say(out.good() ? "saved" : "could not save");
        return {};
    }
    save_screen();
    say("bye");
    return kit::core::exit();
}

bool is_ctrl(kit::core::keyboard::KeyPressed const& key, char const* character)
{
    return key.modifiers.control() && key.key.character == character;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: note_window_app NOTE.md\n");
        return 2;
    }
    std::string const path = argv[1];
    kit::Application<State, Message> app;
    app.boot = [path] {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        State state { note::doc::Doc::create({ path, std::move(text), {} }) };
        auto [id, open] = kit::core::window::open({ { 800, 600 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { std::move(state), std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    app.update = update;
    app.view = [](State const& state, kit::core::WindowId) {
        return note::view::view_note(state.doc, state.view, {}).map<note::NoteMessage>([](note::NoteMessage m) { return Message(std::move(m)); });
    };
    app.title = [](State const&, kit::core::WindowId) { return std::string("Note pane"); };
    app.subscription = [](State const&) {
        return kit::core::Subscription<Message>::batch(
            kit::core::listen_with<Message>([](kit::core::Event const& e, kit::core::Status, kit::core::WindowId) -> std::optional<Message> {
                auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&e);
                if (key && is_ctrl(*key, "s"))
                    return Save {};
                if (key && is_ctrl(*key, "f")) {
                    note::NoteMessage find { note::NoteMessage::Tag::Find };
                    find.find.kind = note::FindMessage::Kind::Open;
                    return Message(std::move(find));
                }
                if (key && is_ctrl(*key, "q"))
                    return Quit {};
                return std::nullopt;
            }),
            kit::core::window::close_requests().map([](kit::core::WindowId) -> Message { return Quit {}; }));
    };
    app.theme = [](State const&) {
        auto const& p = theme::current_palette();
        return kit::Theme("Note", { p[theme::ColorRole::Bg], p[theme::ColorRole::Text], p[theme::ColorRole::Accent], p[theme::ColorRole::B2],
                                      p[theme::ColorRole::B5], p[theme::ColorRole::Error] });
    };
    auto const result = kit::run(std::move(app));
    if (!result) {
        std::fprintf(stderr, "note_window_app: could not start (%d)\n", int(result.error()));
        return 1;
    }
    return 0;
}
