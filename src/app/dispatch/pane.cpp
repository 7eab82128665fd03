// The route of a pane's own messages: application commands run with the pane as
// their target, the rest reaches the note it shows or its map.

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/context_menu/menus.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/pane.hpp"
#include "app/node_links/node_links.hpp"
#include "app/dispatch/note_requests.hpp"
#include "app/command_palette/update.hpp"
#include "app/split/split.hpp"
#include "app/todos/update.hpp"
#include "app/document/open.hpp"
#include "app/document/document.hpp"
#include "app/dispatch/sidebar.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"
#include "base/overloaded.hpp"

namespace app {

// Offers the message to one route after another, and the first that takes it ends the call:
// application commands, the note's notice, the graph, then commands on node links. What is left
// runs in the pane's map, where the link route may add a task without stopping it.
Task App::apply_map_message(PaneAddress address, mindmap::editor::MapMessage message)
{
    // A message can arrive after its pane has closed, and then it is dropped.
    auto* target = pane(address);
    if (!target)
        return Task::none();
    if (auto const* c = std::get_if<mindmap::editor::MapMessage::Command>(&message.value); c && ::command::is_app_command(c->command))
        return command::run(*this, address, c->command);
    // The close button of the note's notice closes that notice, not the map's below.
    if (std::holds_alternative<mindmap::editor::MapMessage::DismissNotice>(message.value) && target->note_notice
        && target->shown_notice() && !target->shows_map_notice()) {
        document::dismiss_note_notice(*this, address);
        return Task::none();
    }
    if (auto task = graph::route_graph_pane_message(*this, address, message))
        return std::move(*task);
    if (auto const* c = std::get_if<mindmap::editor::MapMessage::Command>(&message.value))
        if (auto task = node_links::run_command(*this, address, c->command))
            return std::move(*task);
    // The path is copied before the message runs, since running it may give the map another path
    // and follow_map_path compares the two. The link route also has to come first, because
    // run_in_pane takes the message by move.
    auto const before = target->map.path;
    auto linked = node_links::route_map_message(*this, address, message);
    auto own = split::run_in_pane(*this, address, std::move(message));
    // The pane is looked up afresh instead of through target, as the message may have closed it;
    // then there is no path to follow.
    if (auto const* after = pane(address))
        own = Task::batch(std::move(own), follow_map_path(before, after->map.path));
    return linked ? Task::batch(std::move(own), std::move(*linked)) : std::move(own);
}

namespace {

// Enter in a map's find field steps to the next match, Shift+Enter to the previous, as
// in a note.
bool is_find_submit(mindmap::editor::MapMessage const& message)
{
    auto const* find = std::get_if<mindmap::editor::MapMessage::Find>(&message.value);
    return find && std::holds_alternative<mindmap::editor::FindEvent::Submit>(find->event.value);
}

// The sidebar's messages are the window's, the palette's the window's or the chooser's:
// none of them is the pane's content's.
Task around_content(App& app, PaneAddress address, PaneEvent const& event)
{
    return std::visit(
        base::Overloaded {
            [&](PaneEvent::Sidebar const& s) { return s.message ? dispatch::update_window_sidebar(app, address, *s.message) : Task::none(); },
            [&](PaneEvent::Todos const& t) { return t.message ? todos::update(app, address, *t.message) : Task::none(); },
            [&](PaneEvent::Palette const& p) { return p.message ? command_palette::update(app, address, *p.message) : Task::none(); },
            [&](PaneEvent::SwitchDocument const&) { return command_palette::switch_document(app, address); },
            [&](PaneEvent::NotePanel const& card) { return document::note_panel_choice(app, address, card.choice); },
        },
        event.value);
}

// Shift is read from the application's modifiers at the time the message is handled, as the submit
// event itself carries no direction.
mindmap::editor::MapMessage find_step(App const& app)
{
    if (kit::core::keyboard::Modifiers { app.modifiers }.shift())
        return { mindmap::editor::MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Previous {} } } };
    return { mindmap::editor::MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Next {} } } };
}

}

// A pane message is handled by the first of its parts that is set: request, note message, event,
// then map message. The context menu looks at the whole message before them, and a press that
// opens a menu goes no further.
Task handle(App& app, msg::Pane&& m)
{
    if (auto menu = context_menu::open_on_press(app, m))
        return std::move(*menu);
    if (m.request)
        return dispatch::note_requests::answer(app, m.address, *m.request);
    if (m.note) {
        // The application only reads the note message here, so when it declines, the message is
        // still whole to be moved into the note below.
        if (auto task = dispatch::note_requests::take(app, m.address, *m.note))
            return std::move(*task);
        return split::apply_note_message(app, m.address, std::move(*m.note));
    }
    if (m.event)
        return around_content(app, m.address, *m.event);
    if (!m.message)
        return Task::none();
    // The map is given Next or Previous in place of the submit, so Enter with Shift held arrives
    // there as Previous.
    if (is_find_submit(*m.message))
        return app.apply_map_message(m.address, find_step(app));
    return app.apply_map_message(m.address, std::move(*m.message));
}

}
