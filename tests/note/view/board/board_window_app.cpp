// A real window showing a board note, driven from outside by board_window_test.sh.
// Every board action the view sends is applied to the note as the note pane applies
// it and reported on standard output with the note's Markdown after it, and so is
// every action of the card panel's title and every title named in place. Escape quits.

#include "kit/application.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/space.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"
#include "note/view/board/board_view.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"

#include <cstdio>
#include <string>
#include <variant>

namespace {

// The four messages meet in `update`: the task that opens the window sends Opened, the board's
// widgets send Note, tasks of the document send Request, and the subscriptions send Quit.
struct Opened {
    kit::core::WindowId id;
};
struct Note {
    note::NoteMessage message;
};
struct Request {
    note::doc::DocRequest request;
};
struct Quit { };
using Message = std::variant<Opened, Note, Request, Quit>;

struct State {
    note::doc::Doc doc;
    // How the window's pane shows it.
    note::doc::DocView view {};
};

char const* const BOARD = "---\nview: board\ncolors:\n  \"## To do\": blue\n  \"## Done\": green\n---\n\n# Plan\n\n## To do\n\n"
                          "- [ ] Write the report #work\n  - [x] outline\n  - [ ] draft\n- Call the garage\n- Buy paint\n\n"
                          "## Doing\n\n- Paint the fence\n\n## Done\n";

// Flushed line by line, because standard output into a pipe is buffered in blocks: without it a
// reader waiting for a report could wait until the program ends.
void say(std::string const& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Keeps a report of a whole note on one line: each line feed becomes a backslash and an "n", so
// "a", line feed, "b" goes out as four characters. Everything else passes unchanged, backslashes
// included.
std::string one_line(std::string text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

kit::core::Task<Message> update(State& state, Message message)
{
    if (auto* opened = std::get_if<Opened>(&message)) {
        say("opened " + std::to_string(opened->id.value));
    } else if (auto* note = std::get_if<Note>(&message)) {
        // What the reports need of the message is read here, since the call to the document's
        // `update` moves the message away. `kind` stays -1 for anything but a board action, and is
        // only printed for one.
        bool const is_board = note->message.tag == note::NoteMessage::Tag::Board;
        bool const is_title = note->message.tag == note::NoteMessage::Tag::CardTitleAction;
        bool const is_named = note->message.tag == note::NoteMessage::Tag::BoardTitleSubmitted;
        int const kind = is_board ? static_cast<int>(note->message.board.kind) : -1;
        auto task = state.doc.update(state.view, std::move(note->message));
        // Scroll and Resize are applied like the others but not reported. The number printed is
        // the enumerator's value, so reordering `BoardAction::Kind` changes the output. The
        // Markdown is written after the update, so it shows the action's result.
        if (is_board && kind != static_cast<int>(note::board::BoardAction::Kind::Scroll) && kind != static_cast<int>(note::board::BoardAction::Kind::Resize))
            say("action " + std::to_string(kind) + " " + one_line(note::markdown::write(state.doc.model)));
        if (is_title)
            say("title " + one_line(note::markdown::write(state.doc.model)));
        if (is_named)
            say("named " + one_line(note::markdown::write(state.doc.model)));
        // The task is handed on so that the runtime runs it. What it yields comes back as Request,
        // which no branch above handles, so the document's requests end there.
        return std::move(task).map([](note::doc::DocRequest r) -> Message { return Request { std::move(r) }; });
    } else if (std::holds_alternative<Quit>(message)) {
        // Printed before the exit task is returned, as the last report of a normal end.
        say("bye");
        return kit::core::exit();
    }
    return kit::core::Task<Message>::none();
}

kit::Element view(State const& state, kit::core::WindowId)
{
    // A document without a board gives an empty container, so the pointer is never followed when
    // null.
    kit::Element board = state.doc.board ? note::view::board::view_board(state.doc, state.view, *state.doc.board, 1, settings::NoteFont::Sans)
                                         : kit::Element(kit::widget::container(kit::widget::space()));
    return kit::widget::container(std::move(board).map<note::NoteMessage>([](note::NoteMessage m) { return Message(Note { std::move(m) }); }))
        .width(kit::Fill)
        .height(kit::Fill)
        .style([](kit::Theme const&) {
            kit::widget::Container::Style style;
            style.background = theme::current_palette()[theme::ColorRole::Bg];
            return style;
        });
}

}

int main()
{
    text::register_embedded_fonts();
    kit::Application<State, Message> app;
    // The note is ready before the window is; "opened" is reported only once the opening task
    // delivers its id.
    app.boot = [] {
        State state { note::doc::Doc::create({ "board.md", BOARD, std::nullopt }) };
        auto [id, open] = kit::core::window::open({ { 1000, 640 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { std::move(state), std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    app.update = update;
    app.view = view;
    app.title = [](State const&, kit::core::WindowId) { return std::string("Board"); };
    app.subscription = [](State const&) {
        std::vector<kit::core::Subscription<Message>> subs;
        // The event's status is ignored, so Escape quits whether or not a widget used the key.
        // Other events give no message.
        subs.push_back(kit::core::listen_with<Message>([](kit::core::Event const& e, kit::core::Status, kit::core::WindowId) -> std::optional<Message> {
            auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&e);
            if (key && key->key.is(kit::core::keyboard::Named::Escape))
                return Quit {};
            return std::nullopt;
        }));
        // Closing the window takes the same path as Escape, so it too reports "bye".
        subs.push_back(kit::core::window::close_requests().map([](kit::core::WindowId) -> Message { return Quit {}; }));
        return kit::core::Subscription<Message>::batch(std::move(subs));
    };
    app.theme = [](State const&) {
        auto const& p = theme::current_palette();
        using R = theme::ColorRole;
        return kit::Theme("Board", { p[R::Bg], p[R::Text], p[R::Accent], p[R::B2], p[R::B3], p[R::Error] });
    };
    auto const result = kit::run(std::move(app));
    // The failure goes to standard error, which leaves standard output to the reports, and the
    // exit code is 1.
    if (!result) {
        std::fprintf(stderr, "board_window_app: could not start (%d)\n", int(result.error()));
        return 1;
    }
    return 0;
}
