// A window with a text input, a text editor in a scrollable and two split panes,
// driven from outside by text_window_test.sh. It reports what happened on standard
// output, one line at a time, and with KIT_SCREENSHOT set saves the screen there when
// it ends.

#include "kit/application.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pane_grid.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/text_input.hpp"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <string>
#include <variant>

namespace {

using kit::core::editor::Action;
using kit::core::editor::Kind;

// Carries the id that the window's opening task yields; boot turns that task's result into this
// message.
struct Opened {
    kit::core::WindowId id;
};
struct Input {
    std::string text;
};
// Wraps what the editor widget asks for. The widget gets a const state, so nothing in the text
// changes until update performs the action.
struct Edit {
    Action action;
};
// The new ratio for one split, reported while its divider is dragged. It has to go back into the
// pane grid through update, or the next view would show the old ratio.
struct Resize {
    kit::core::SplitId split;
    float ratio;
};
struct Quit {
};
using Message = std::variant<Opened, Input, Edit, Resize, Quit>;

struct State {
    std::string input;
    kit::core::editor::Content editor;
    // Starts as a single pane, id 0, holding the value 0. boot splits it, and view tells the panes
    // apart by id and ignores the value.
    kit::core::PaneGrid<int> panes { 0 };
};

// Flushes after each line because stdout is fully buffered when it goes to a pipe or file; a
// script waiting for a line would otherwise see nothing until the buffer filled or the program
// ended.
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
    // Window id 0 makes Qt grab the whole screen, not just this window. The image format follows
    // the path's suffix.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(path));
}

// Handles one message at a time and is where the state changes after boot. Every branch but Quit
// falls through to the empty task at the end.
kit::core::Task<Message> update(State& state, Message message)
{
    if (auto* opened = std::get_if<Opened>(&message)) {
        say("opened " + std::to_string(opened->id.value));
    } else if (auto* input = std::get_if<Input>(&message)) {
        state.input = input->text;
        say("input " + state.input);
    } else if (auto* edit = std::get_if<Edit>(&message)) {
        state.editor.perform(edit->action);
        // Read after the action is performed, so the line reported is the one the caret ended on,
        // not the one it came from.
        auto const at = state.editor.cursor();
        // A click reports the line number alone, an edit also the line's new text. Actions that
        // are neither change the content silently.
        if (edit->action.kind == Kind::Click)
            say("click " + std::to_string(at.line));
        else if (edit->action.is_edit())
            say("line " + std::to_string(at.line) + " " + std::string(state.editor.line(at.line)));
    } else if (auto* resize = std::get_if<Resize>(&message)) {
        state.panes.resize(resize->split, resize->ratio);
        // A ratio such as 0.5 gives "ratio 0.50", 11 bytes with the terminator; snprintf would cut
        // a longer text to fit.
        char text[32];
        std::snprintf(text, sizeof text, "ratio %.2f", double(resize->ratio));
        say(text);
    } else if (std::holds_alternative<Quit>(message)) {
        // The order matters to whoever reads the output: once "bye" arrives, the attempt to save
        // the screenshot is over, and only then is the program told to exit.
        save_screen();
        say("bye");
        return kit::core::exit();
    }
    return kit::core::Task<Message>::none();
}

// The left pane holds the input at the top (4 px in, 30.8 high) and the editor below
// it, scrolled, with its first line at y = 43.8 and every line 20.8 high.
kit::Element view(State const& state, kit::core::WindowId)
{
    using namespace kit::widget;
    return pane_grid(state.panes,
        [&](kit::core::PaneId id, int) -> kit::Element {
            // Id 0 is the pane that existed before the split; the one the split added gets the
            // plain text.
            if (id.value != 0)
                return container(kit::widget::text("Right pane")).padding(10);
            return column(text_input("Type here", state.input).id(kit::core::Id("input")).on_input([](std::string s) { return Message(Input { std::move(s) }); }),
                scrollable(TextEditor(state.editor).on_action([](Action a) { return Message(Edit { std::move(a) }); })).id(kit::core::Id("scroller")))
                .spacing(4)
                .padding(4)
                .width(kit::Fill)
                .height(kit::Fill);
        })
        .spacing(1)
        .min_size(160)
        .on_resize(4, [](kit::core::SplitId split, float ratio) { return Message(Resize { split, ratio }); });
}

}

int main()
{
    kit::Application<State, Message> app;
    app.boot = [] {
        State state;
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "line " + std::to_string(i) + (i < 79 ? "\n" : "");
        state.editor = kit::core::editor::Content(text);
        state.panes.split(kit::core::SplitAxis::Vertical, kit::core::PaneId { 0 }, 1);
        // open gives the new id at once and a task that does the opening. Only the task is used:
        // it must be returned from boot for the window to appear.
        auto [id, open] = kit::core::window::open({ { 800, 600 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { std::move(state), std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    app.update = update;
    app.view = view;
    app.title = [](State const&, kit::core::WindowId) { return std::string("Kit text"); };
    app.subscription = [](State const&) {
        // Both sources yield the same Quit, so Ctrl+Q and closing the window alike pass through
        // the screenshot and the "bye" line.
        return kit::core::Subscription<Message>::batch(
            kit::core::listen_with<Message>([](kit::core::Event const& e, kit::core::Status status, kit::core::WindowId) -> std::optional<Message> {
                // Ctrl+Q that no widget took ends the program.
                auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&e);
                if (key && status == kit::core::Status::Ignored && key->modifiers.control() && key->key.character == "q")
                    return Quit {};
                return std::nullopt;
            }),
            kit::core::window::close_requests().map([](kit::core::WindowId) -> Message { return Quit {}; }));
    };
    app.theme = [](State const&) {
        return kit::Theme("Text", { kit::Color::from_rgb8(0x1e1e2e), kit::Color::from_rgb8(0xcdd6f4), kit::Color::from_rgb8(0x89b4fa),
                                      kit::Color::from_rgb8(0xa6e3a1), kit::Color::from_rgb8(0xf9e2af), kit::Color::from_rgb8(0xf38ba8) });
    };
    auto const result = kit::run(std::move(app));
    // An error here means the program did not start. It goes to stderr, which keeps stdout to the
    // lines the driving script reads.
    if (!result) {
        std::fprintf(stderr, "kit_text_window_app: could not start (%d)\n", int(result.error()));
        return 1;
    }
    return 0;
}
