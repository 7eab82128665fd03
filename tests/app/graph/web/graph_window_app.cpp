// A real window showing the graph of links of a small notebook that it writes into a
// temporary folder, driven from outside by graph_window_test.sh. It reports what the
// canvas asked for on standard output, one line at a time. Keys: "f" fits the view,
// "+" zooms in, Escape quits.

#include "app/graph/web/canvas.hpp"
#include "app/graph/web/collect.hpp"
#include "app/graph/web/route.hpp"
#include "kit/application.hpp"
#include "kit/widget/container.hpp"
#include "library/todos.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <variant>

namespace {

namespace fs = std::filesystem;
using app::graph::web::Graph;
using graph_event::GraphEvent;

// Carries the id of the window once it has opened; update only prints it.
struct Opened {
    kit::core::WindowId id;
};
struct Canvas {
    GraphEvent event;
};
struct Tick {
    kit::core::Instant now;
};
struct Command {
    ::command::Kind kind;
};
struct Quit { };
using Message = std::variant<Opened, Canvas, Tick, Command, Quit>;

// Everything that lives between messages. The folder must stay the one write_notebook made, since
// Quit deletes it with all it holds and Open events print paths relative to it.
struct State {
    fs::path folder;
    Graph graph;
    // A latch for the "settled" line: an event that leaves the graph running clears it, and the
    // tick that finds the graph at rest sets it, so each warm-up is reported once rather than on
    // every frame.
    bool settled_said { false };
};

// Flushes after each line because standard output to a pipe or file is normally block-buffered;
// without it a reader waiting for a line would see nothing until the buffer filled or the program
// ended.
void say(std::string const& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Three folders and a few top-level files, linked by wiki links and maps' node links.
fs::path write_notebook()
{
    // The process id keeps the folders of runs going on at the same time apart.
    fs::path const folder = fs::temp_directory_path() / ("tovra-graph-window-" + std::to_string(::getpid()));
    std::map<std::string, std::string> const notes {
        { "Home.md", "# Home\n\nSee [[Ideas]], [[Garden]], [[Reading list]] and [[Monday]].\n" },
        { "Reading list.md", "# Reading list\n\n- [[Kitchen]]\n" },
        { "Inbox.md", "# Inbox\n\nNothing linked yet.\n" },
        { "Journal/Monday.md", "# Monday\n\n[[Tuesday]] and [[Garden]]\n" },
        { "Journal/Tuesday.md", "# Tuesday\n\n[[Wednesday]], [[Kitchen]]\n" },
        { "Journal/Wednesday.md", "# Wednesday\n" },
        { "Projects/Garden.md", "# Garden\n\n[[Home]] and the [[Garden plan]]\n" },
        { "Projects/Kitchen.md", "# Kitchen\n\n[[Ideas]]\n" },
        { "Projects/Shed.md", "# Shed\n\n[[Garden]]\n" },
        { "Travel/Lisbon.md", "# Lisbon\n\n[[Porto]]\n" },
        { "Travel/Porto.md", "# Porto\n\n[[Reading list]]\n" },
    };
    for (auto const& [name, text] : notes) {
        // For a top-level note the parent is the notebook folder itself. The call accepts a folder
        // that already exists, so repeating it for every note does no harm.
        fs::create_directories((folder / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before the notebook is read back.
        std::ofstream(folder / name) << text;
    }
    // Writes a map of a single node whose note field holds the link. The texts are pasted into the
    // JSON unescaped, so they must not contain quotes or backslashes.
    auto write_map = [&](std::string const& name, std::string const& main, std::string const& link) {
        std::ofstream(folder / name) << R"({"version":1,"nodes":[{"id":"00000001","text":")" << main << R"(","note":")" << link << R"("}]})";
    };
    // The maps come after the notes because write_map creates no folders: "Projects" exists only
    // once the loop above has made it, and a stream that cannot open its file fails without a
    // word.
    write_map("Ideas.tovra", "Ideas", "Inbox");
    write_map("Projects/Garden plan.tovra", "Garden plan", "Shed");
    return folder;
}

// Reads the notebook back from disk, flattens its tree into a file list, scans those files for
// links and hands both to the layout, with Home.md as the file it is opened from.
Graph open_graph(fs::path const& folder)
{
    auto tree = library::read_tree(folder);
    // A folder that cannot be read gives an empty tree, and so a window without nodes rather than
    // a failed start.
    std::vector<std::shared_ptr<library::NotebookIndex const>> notebooks {
        std::make_shared<library::NotebookIndex const>(library::NotebookIndex { folder, tree ? std::move(*tree) : std::vector<library::TreeEntry> {} })
    };
    // These pointers lead into the tree held by notebooks[0], so they hold only while that index
    // is alive and unchanged.
    std::vector<library::TreeEntry::File const*> files;
    library::collect_files(notebooks[0]->tree, files);
    std::vector<library::todos::ScanFile> scan_files;
    for (auto const* file : files)
        scan_files.push_back({ file->path, file->modified });
    std::map<fs::path, std::vector<std::string>> links;
    for (auto& scan : library::todos::scan(scan_files)) {
        links[scan.path] = std::move(scan.links);
    }
    mindmap::layout::TextMeasurer measurer;
    // The spans point into the local links map, which must therefore not change or go away while
    // the targets are in use. A file without an entry gets an empty span.
    auto targets = [&](fs::path const& path) -> std::span<std::string const> {
        auto found = links.find(path);
        return found == links.end() ? std::span<std::string const> {} : std::span<std::string const>(found->second);
    };
    return app::graph::web::open_graph(notebooks, targets, folder / "Home.md", measurer);
}

// Applies one message to the state and prints what came of it. The driver reads these lines, so
// their wording and order are part of the behaviour.
kit::core::Task<Message> update(State& state, Message message)
{
    using namespace app::graph::web;
    if (auto* opened = std::get_if<Opened>(&message)) {
        say("opened " + std::to_string(opened->id.value) + " nodes " + std::to_string(state.graph.nodes.size()) + " edges "
            + std::to_string(state.graph.edges.size()));
    } else if (auto* canvas = std::get_if<Canvas>(&message)) {
        auto const& e = canvas->event.value;
        // Returns before the graph sees the event: opening a file is only reported here, and the
        // picture stays as it is.
        if (auto const* open = std::get_if<GraphEvent::Open>(&e)) {
            say("open " + fs::relative(open->path, state.folder).string());
            return kit::core::Task<Message>::none();
        }
        if (std::holds_alternative<GraphEvent::DragStart>(e))
            say("drag start");
        if (std::holds_alternative<GraphEvent::DragEnd>(e))
            say("drag end");
        if (auto const* hover = std::get_if<GraphEvent::Hover>(&e))
            say(hover->node ? "hover " + state.graph.nodes[*hover->node].title : "hover none");
        // The graph point under the zoom's anchor before and after it, as drawn.
        auto under = [&](Vec2 anchor) {
            // Undoes the camera for an anchor measured from the middle of the canvas. With scale 2
            // and centre (10, 0), an anchor of (40, 0) is the graph point (30, 0).
            auto const camera = state.graph.effective_camera(state.graph.viewport);
            return anchor / camera.scale + camera.center;
        };
        auto const* zoom = std::get_if<GraphEvent::Zoom>(&e);
        // The point and the scale must be taken before apply, which may move the camera. A zoom
        // that holds its anchor still prints the same point before and after.
        Vec2 const before = zoom ? under(zoom->anchor) : Vec2 {};
        float const scale = state.graph.effective_camera(state.graph.viewport).scale;
        state.graph.apply(canvas->event);
        if (zoom) {
            Vec2 const after = under(zoom->anchor);
            say(fmt::format("zoom at {:.0f} {:.0f} over {:.2f} {:.2f} then {:.2f} {:.2f} scale {:.3f} to {:.3f}", zoom->anchor.x, zoom->anchor.y, before.x,
                before.y, after.x, after.y, scale, state.graph.effective_camera(state.graph.viewport).scale));
        }
        // An event such as a drag can set the graph running again, which makes the next rest worth
        // a new "settled" line.
        if (state.graph.is_running())
            state.settled_said = false;
    } else if (auto* tick = std::get_if<Tick>(&message)) {
        state.graph.tick(tick->now);
        // Checked in the same tick that moved the graph, because frames are subscribed to only
        // while it runs: after the tick that cools it, no other would come to print the line.
        if (!state.graph.is_running() && !state.settled_said) {
            state.settled_said = true;
            say("settled scale " + std::to_string(state.graph.scale));
        }
    } else if (auto* command = std::get_if<Command>(&message)) {
        // Key commands are wrapped as a map message and go through the routing function instead of
        // changing the graph directly, so that path is exercised too.
        route_graph_message(state.graph, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(command->kind) } });
        say("scale " + std::to_string(state.graph.scale));
    } else if (std::holds_alternative<Quit>(message)) {
        // The overload taking an error code does not throw for file system errors, so a folder
        // that cannot be removed does not keep the program from saying "bye" and leaving.
        std::error_code ignored;
        fs::remove_all(state.folder, ignored);
        say("bye");
        return kit::core::exit();
    }
    return kit::core::Task<Message>::none();
}

kit::Element view(State const& state, kit::core::WindowId)
{
    return kit::widget::container(app::graph::web::graph_canvas(state.graph).map<GraphEvent>([](GraphEvent e) { return Message(Canvas { std::move(e) }); }))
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
    // The notebook must be written before the graph is opened from it. The window's id arrives
    // later, as an Opened message from the returned task.
    app.boot = [] {
        State state;
        state.folder = write_notebook();
        state.graph = open_graph(state.folder);
        auto [id, open] = kit::core::window::open({ { 900, 600 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { std::move(state), std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    app.update = update;
    app.view = view;
    app.title = [](State const&, kit::core::WindowId) { return std::string("Graph of links"); };
    app.subscription = [](State const& state) {
        std::vector<kit::core::Subscription<Message>> subs;
        // Asks for frames only while the layout moves, so a graph at rest causes no ticks.
        if (state.graph.is_running())
            subs.push_back(kit::core::frames().map([](kit::core::Instant now) -> Message { return Tick { now }; }));
        subs.push_back(kit::core::listen_with<Message>([](kit::core::Event const& e, kit::core::Status, kit::core::WindowId) -> std::optional<Message> {
            auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&e);
            if (!key)
                return std::nullopt;
            if (key->key.is(kit::core::keyboard::Named::Escape))
                return Quit {};
            // Compares the text typed and not the key pressed, so "+" works wherever the keyboard
            // layout puts it.
            if (key->text == "f")
                return Command { ::command::Kind::FitView };
            if (key->text == "+")
                return Command { ::command::Kind::ZoomIn };
            return std::nullopt;
        }));
        // Closing the window takes the same way out as Escape, so the temporary folder is removed
        // in both cases.
        subs.push_back(kit::core::window::close_requests().map([](kit::core::WindowId) -> Message { return Quit {}; }));
        return kit::core::Subscription<Message>::batch(std::move(subs));
    };
    app.theme = [](State const&) {
        auto const& p = theme::current_palette();
        using R = theme::ColorRole;
        return kit::Theme("Graph", { p[R::Bg], p[R::Text], p[R::Accent], p[R::B2], p[R::B3], p[R::Error] });
    };
    auto const result = kit::run(std::move(app));
    if (!result) {
        // Goes to standard error to keep standard output for the lines the driver reads.
        std::fprintf(stderr, "graph_window_app: could not start (%d)\n", int(result.error()));
        return 1;
    }
    return 0;
}
