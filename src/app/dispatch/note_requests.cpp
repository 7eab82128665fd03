#include "app/dispatch/note_requests.hpp"

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/link_question_answered.hpp"
#include "app/base/msg/pane.hpp"
#include "app/node_links/node_links.hpp"
#include "app/todos/update.hpp"
#include "app/split/split.hpp"
#include "app/document/document.hpp"
#include "platform/dialog.hpp"
#include "note/attach.hpp"
#include "note/doc/editable.hpp"
#include "note/doc/menus.hpp"
#include "note/message.hpp"
#include "platform/shell.hpp"

#include <fmt/format.h>

namespace app::dispatch::note_requests {

namespace {

using note::NoteMessage;
using Tag = NoteMessage::Tag;

Message to_note(PaneAddress address, NoteMessage message)
{
    return Message(msg::Pane { address, {}, std::make_shared<NoteMessage>(std::move(message)) });
}

// The "Insert Image" dialog: the chosen image files, none when it was dismissed.
kit::core::Task<std::vector<Path>> image_chooser()
{
    platform::dialog::Filter images { "Images", {} };
    for (auto const extension : note::attach::IMAGE_EXTENSIONS)
        images.extensions.emplace_back(extension);
    return kit::core::Task<std::vector<Path>>::from_node(platform::dialog::pick_files("Insert Image", { std::move(images) }, [](std::vector<Path> chosen) {
        return kit::core::AnyMessage(std::move(chosen));
    }));
}

// The desktop's opener is called on the main thread, after the update that asked.
Task open_externally(std::string target)
{
    return Task::from_node({ kit::core::task::MainThread { [target = std::move(target)](std::function<void(std::optional<kit::core::AnyMessage>)> reply) {
        platform::open_externally(target);
        reply(std::nullopt);
    } } });
}

// Only a confirmed question gives the note the link to open. While one is open over the
// window, a link clicked there asks nothing: the answer given is to the link it names.
Task confirm_link(App& app, PaneAddress address, std::string target)
{
    auto* window = app.window(address.window);
    if (!window || window->link_question_open)
        return Task::none();
    window->link_question_open = true;
    auto question = link_question(target);
    return Task::from_node(platform::dialog::confirm(std::move(question), "Open this link?", "Open", [address, target = std::move(target)](bool open) {
        return kit::core::AnyMessage(Message(msg::LinkQuestionAnswered { address, target, open }));
    }));
}

// The open tag menu takes the library's tags and filters them again by its query.
void give_known_tags(App& app, PaneAddress address)
{
    auto* pane = app.pane(address);
    if (!pane || !pane->note || !pane->note.view().tag_menu)
        return;
    auto& menu = *pane->note.view().tag_menu;
    menu.known = app.todo_index.tags;
    auto const query = menu.query;
    note::doc::filter_tags(menu, query);
}

}

std::string link_question(std::string const& target)
{
    return fmt::format("\u201c{}\u201d isn\u2019t a web page. It may open a file or another app.", target);
}

std::optional<Task> take(App& app, PaneAddress address, NoteMessage const& message)
{
    if (auto task = node_links::route_note_message(app, address, message))
        return task;
    switch (message.tag) {
    case Tag::TagClicked:
        return todos::update(app, address, todos::TodosMessage { todos::TodosMessage::ShowTag { message.text } });
    case Tag::TagMenuOpened:
        give_known_tags(app, address);
        return Task::none();
    case Tag::Find:
        if (message.find.kind == note::FindMessage::Kind::Submit) {
            bool const back = kit::core::keyboard::Modifiers { app.modifiers }.shift();
            NoteMessage step = message;
            step.find.kind = back ? note::FindMessage::Kind::Previous : note::FindMessage::Kind::Next;
            return split::apply_note_message(app, address, std::move(step));
        }
        return std::nullopt;
    case Tag::ImagesAttached:
    case Tag::Pasted:
        // A note card shows its failed attachment in the map's status line; the note
        // then takes the message as it came.
        if (auto* pane = app.pane(address); pane && pane->note_panel && message.error)
            pane->map.notice = "Could not add the image: " + *message.error;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

Task answer(App& app, PaneAddress address, note::doc::DocRequest const& request)
{
    using Kind = note::doc::DocRequest::Kind;
    switch (request.kind) {
    case Kind::PickImages:
        return split::note_stream_task(note::attach::pick_images_task(Path(request.text), image_chooser()), address);
    case Kind::ConfirmOpenLink:
        return confirm_link(app, address, request.text);
    case Kind::OpenExternally:
        return open_externally(request.text);
    case Kind::Notice:
        document::tell_about_note(app, address, request.text);
        return Task::none();
    default:
        // Delivered answers and the menus' candidates come back as note messages.
        return Task::none();
    }
}

}

namespace app {

Task handle(App& app, msg::LinkQuestionAnswered&& m)
{
    if (auto* window = app.window(m.address.window))
        window->link_question_open = false;
    if (!m.open)
        return Task::none();
    return Task::done(dispatch::note_requests::to_note(m.address, note::NoteMessage::with_text(dispatch::note_requests::Tag::OpenExternally, std::move(m.target))));
}

}
