// The route of a pane's own messages: application commands run with the pane as
// their target, the rest reaches the note it shows or its map.

#include "app/app.hpp"
#include "app/command/run.hpp"
#include "app/context_menu/menus.hpp"
#include "app/graph/pane.hpp"
#include "app/dispatch/handlers.hpp"
#include "app/msg/noop.hpp"
#include "app/msg/pane.hpp"
#include "app/node_links/node_links.hpp"
#include "app/dispatch/note_requests.hpp"
#include "app/command_palette/app.hpp"
#include "app/split/split.hpp"
#include "app/todos/update.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"

namespace app {

namespace split {

Task pane_stream_task(kit::core::Task<mindmap::editor::MapMessage> task, PaneAddress address)
{
    return std::move(task).map([address](mindmap::editor::MapMessage m) {
        return Message(msg::Pane { address, std::make_shared<mindmap::editor::MapMessage>(std::move(m)) });
    });
}

}

Task App::apply_map_message(PaneAddress address, mindmap::editor::MapMessage message)
{
    auto* target = pane(address);
    if (!target)
        return Task::none();
    if (auto const* c = std::get_if<mindmap::editor::MapMessage::Command>(&message.value); c && ::command::is_app_command(c->command))
        return command::run(*this, address, c->command);
    // The close button of the note's notice closes that notice, not the map's below.
    if (std::holds_alternative<mindmap::editor::MapMessage::DismissNotice>(message.value) && target->note_notice
        && target->shown_notice() && !target->shows_map_notice()) {
        target->note_notice.reset();
        return Task::none();
    }
    if (auto task = route_graph_pane_message(*this, address, message))
        return std::move(*task);
    if (auto const* c = std::get_if<mindmap::editor::MapMessage::Command>(&message.value))
        if (auto task = node_links::run_command(*this, address, c->command))
            return std::move(*task);
    auto const before = target->map.path;
    auto linked = node_links::route_map_message(*this, address, message);
    auto own = command::run_in_pane(*this, address, std::move(message));
    if (auto const* after = pane(address))
        own = Task::batch(std::move(own), follow_map_path(before, after->map.path));
    return linked ? Task::batch(std::move(own), std::move(*linked)) : std::move(own);
}

Task App::apply_note_message(PaneAddress address, note::NoteMessage message)
{
    auto* target = pane(address);
    if (!target || !target->note)
        return Task::none();
    return command::note_stream_task(target->note->update(std::move(message)), address);
}

namespace {

// Enter in a map's find field steps to the next match, Shift+Enter to the previous, as
// in a note.
bool is_find_submit(mindmap::editor::MapMessage const& message)
{
    auto const* find = std::get_if<mindmap::editor::MapMessage::Find>(&message.value);
    return find && std::holds_alternative<mindmap::editor::FindEvent::Submit>(find->event.value);
}

mindmap::editor::MapMessage find_step(App const& app)
{
    if (kit::core::keyboard::Modifiers { app.modifiers }.shift())
        return { mindmap::editor::MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Previous {} } } };
    return { mindmap::editor::MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Next {} } } };
}

}

Task handle(App& app, msg::Pane&& m)
{
    if (auto menu = context_menu_press(app, m))
        return std::move(*menu);
    if (m.request)
        return note_requests::answer(app, m.address, *m.request);
    if (m.note) {
        if (auto task = note_requests::take(app, m.address, *m.note))
            return std::move(*task);
        return app.apply_note_message(m.address, std::move(*m.note));
    }
    if (!m.message)
        return Task::none();
    // The sidebar's messages are the window's, not the pane's content's.
    if (auto const* s = std::get_if<mindmap::editor::MapMessage::Sidebar>(&m.message->value); s && s->message)
        return app.update_window_sidebar(m.address, *s->message);
    if (auto const* t = std::get_if<mindmap::editor::MapMessage::Todos>(&m.message->value); t && t->message)
        return todos::update(app, m.address, *t->message);
    if (auto const* p = std::get_if<mindmap::editor::MapMessage::Palette>(&m.message->value); p && p->message)
        return command_palette::update(app, m.address, *p->message);
    if (std::holds_alternative<mindmap::editor::MapMessage::SwitchDocument>(m.message->value))
        return command_palette::switch_document(app, m.address);
    if (auto const* card = std::get_if<mindmap::editor::MapMessage::NotePanel>(&m.message->value))
        return app.note_panel_choice(m.address, card->choice);
    if (is_find_submit(*m.message))
        return app.apply_map_message(m.address, find_step(app));
    return app.apply_map_message(m.address, std::move(*m.message));
}

}
