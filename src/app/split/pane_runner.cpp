// Who takes a pane's message: nobody, the note shown over the pane's map, or the map
// editor. The pane commands of the command table become the note's own messages.

#include "app/state/app.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/pane.hpp"
#include "app/split/split.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"

namespace app::split {

namespace {

using ::command::Command;
using ::command::NoteKind;
using mindmap::editor::MapMessage;
using note::NoteMessage;
using Tag = NoteMessage::Tag;
using note::doc::FormatCode;

// Direct input of the user; the rest are answers and messages of the pane itself.
bool is_input(MapMessage const& message)
{
    using M = MapMessage;
    // The test is by exact type, and a type not listed counts as no input. A new kind of user
    // input has to be added here, or run_in_pane would pass it to the map even under a note or a
    // chooser.
    return std::visit(
        [](auto const& m) {
            using T = std::decay_t<decltype(m)>;
            return std::is_same_v<T, M::Command> || std::is_same_v<T, M::Canvas> || std::is_same_v<T, M::StartRenameWithText>
                || std::is_same_v<T, M::RenameText> || std::is_same_v<T, M::CommitRename> || std::is_same_v<T, M::CancelRename>
                || std::is_same_v<T, M::Navigate> || std::is_same_v<T, M::ClearSelection> || std::is_same_v<T, M::WheelZoom>
                || std::is_same_v<T, M::Paste> || std::is_same_v<T, M::PasteIntoName> || std::is_same_v<T, M::Find>;
        },
        message.value);
}

NoteMessage in_direction(Tag tag, note::board::Direction direction)
{
    NoteMessage m { tag };
    m.direction = direction;
    return m;
}

// The two enums are matched by name, so neither depends on the other's order or values. The return
// after the switch serves a value outside the four.
note::board::Direction board_direction(::command::Direction direction)
{
    using D = note::board::Direction;
    switch (direction) {
    case ::command::Direction::Up:
        return D::Up;
    case ::command::Direction::Down:
        return D::Down;
    case ::command::Direction::Left:
        return D::Left;
    case ::command::Direction::Right:
        return D::Right;
    }
    return D::Up;
}

// The query matters for a changed search text; the other kinds leave it empty.
NoteMessage find(note::FindMessage::Kind kind, std::string query = {})
{
    NoteMessage m { Tag::Find };
    m.find.kind = kind;
    m.find.query = std::move(query);
    return m;
}

// Gives just the kind; the text of a Query event is taken out separately by run_in_pane. The last
// branch takes every event not named above it, so a new alternative would close the search until
// it gets a branch of its own.
note::FindMessage::Kind find_kind(mindmap::editor::FindEvent const& event)
{
    using E = mindmap::editor::FindEvent;
    using K = note::FindMessage::Kind;
    return std::visit(
        [](auto const& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, E::Open>)
                return K::Open;
            else if constexpr (std::is_same_v<T, E::Query>)
                return K::QueryChanged;
            else if constexpr (std::is_same_v<T, E::Next>)
                return K::Next;
            else if constexpr (std::is_same_v<T, E::Previous>)
                return K::Previous;
            else if constexpr (std::is_same_v<T, E::Submit>)
                return K::Submit;
            else
                return K::Close;
        },
        event.value);
}

// The selection as Markdown, trailing line ends trimmed; none in the source mode, on a
// board (whose page is hidden) or with nothing selected.
std::optional<std::string> selected_markdown(note::doc::Doc const& doc, note::doc::DocView const& view)
{
    if (doc.mode.is_source() || doc.board || view.selection.is_empty())
        return std::nullopt;
    auto text = note::doc::Doc::copy_text(doc.model, view.selection.start(), view.selection.end());
    // "a\r\n\n" becomes "a". A selection of line ends alone becomes an empty string, which is
    // still a value: Copy then writes it and Cut goes on to delete the selection.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The headings are counted from their first kind.
static_assert(static_cast<int>(NoteKind::Heading6) - static_cast<int>(NoteKind::Heading1) == 5);

// A pane command in a note: the clipboard and the history here, the rest as the note's
// own messages.
Task run_note_command(App& app, PaneAddress address, PaneNote& note, Command command)
{
    // The note must be present, as run_in_pane has checked. These references and the address have
    // to mean the same pane, because undo, redo and cut work on the note directly while send looks
    // it up again by address.
    auto& doc = *note;
    auto& view = note.view();
    using note::edit::EditAction;
    auto send = [&](NoteMessage message) { return split::apply_note_message(app, address, std::move(message)); };
    // A command that has no meaning for a note ends here; it is not handed on to the map
    // underneath.
    auto const kind = ::command::note_kind(command.kind);
    if (!kind)
        return Task::none();
    switch (*kind) {
    case NoteKind::Undo:
        return note_stream_task(doc.undo(view), address);
    case NoteKind::Redo:
        return note_stream_task(doc.redo(view), address);
    case NoteKind::Copy:
    case NoteKind::Cut: {
        // The text is read before the deletion below, which would leave nothing to copy. Without a
        // selection, neither the clipboard nor the note is touched.
        auto text = selected_markdown(doc, view);
        if (!text)
            return Task::none();
        Task write(kit::core::clipboard::write_text(std::move(*text)));
        if (*kind == NoteKind::Copy)
            return write;
        // The selection goes at once; the note's follow-up runs after the clipboard write.
        auto removed = note_stream_task(doc.update(view, NoteMessage::of_edit(note::edit::EditAction::of(note::edit::EditAction::Kind::DeleteSelection))), address);
        return std::move(write).chain(std::move(removed));
    }
    // The clipboard answers later, so the closure keeps the address and no reference to the note,
    // which may be gone by then. The text returns as a pane message; a clipboard without text
    // gives an empty paste.
    case NoteKind::Paste:
        // The paste lands at the note's selection of the moment the read ends.
        return kit::core::clipboard::read_text().map([address](std::optional<std::string> text) {
            auto m = NoteMessage::of_edit(note::edit::EditAction::paste(text.value_or(std::string())));
            return Message(msg::Pane { address, {}, std::make_shared<NoteMessage>(std::move(m)) });
        });
    case NoteKind::SelectAll:
        return send(NoteMessage::of_edit(EditAction::of(EditAction::Kind::SelectAll)));
    case NoteKind::MoveLineUp:
        return send(NoteMessage::of_edit(EditAction::move_lines_up()));
    case NoteKind::MoveLineDown:
        return send(NoteMessage::of_edit(EditAction::move_lines_down()));
    case NoteKind::DuplicateLine:
        return send(NoteMessage::of_edit(EditAction::of(EditAction::Kind::Duplicate)));
    case NoteKind::SelectNextOccurrence:
        return send(NoteMessage::of(Tag::SelectNextOccurrence));
    case NoteKind::SortTodosAscending:
        return send(NoteMessage { .tag = Tag::SortTodos, .descending = false });
    case NoteKind::SortTodosDescending:
        return send(NoteMessage { .tag = Tag::SortTodos, .descending = true });
    // Delete and Rename act on the selected cards of a board. On a text page they do nothing here.
    case NoteKind::Delete:
        if (doc.board)
            return send(NoteMessage::of(Tag::DeleteSelectedCards));
        return Task::none();
    case NoteKind::Rename:
        if (doc.board)
            return send(NoteMessage::of(Tag::EditSelectedCard));
        return Task::none();
    case NoteKind::ToggleBold:
        return send(NoteMessage::format(FormatCode::Bold));
    case NoteKind::Italic:
        return send(NoteMessage::format(FormatCode::Italic));
    case NoteKind::Strikethrough:
        return send(NoteMessage::format(FormatCode::Strikethrough));
    case NoteKind::InlineCode:
        return send(NoteMessage::format(FormatCode::InlineCode));
    case NoteKind::Link:
        return send(NoteMessage::format(FormatCode::Link));
    case NoteKind::LinkToNote:
        return send(NoteMessage::format(FormatCode::LinkToNote));
    case NoteKind::Heading1:
    case NoteKind::Heading2:
    case NoteKind::Heading3:
    case NoteKind::Heading4:
    case NoteKind::Heading5:
    case NoteKind::Heading6:
        // The level comes from the distance to Heading1: Heading3 gives 2 + 1 = 3. The assertion
        // above checks just the distance between the two ends, so the kinds between them must also
        // stay in order. BodyText sends the same code without a level.
        return send(NoteMessage::format(FormatCode::Text, static_cast<std::uint8_t>(static_cast<int>(*kind) - static_cast<int>(NoteKind::Heading1) + 1)));
    case NoteKind::BodyText:
        return send(NoteMessage::format(FormatCode::Text));
    case NoteKind::BulletList:
        return send(NoteMessage::format(FormatCode::BulletList));
    case NoteKind::NumberedList:
        return send(NoteMessage::format(FormatCode::NumberedList));
    case NoteKind::Checklist:
        return send(NoteMessage::format(FormatCode::Checklist));
    case NoteKind::Quote:
        return send(NoteMessage::format(FormatCode::Quote));
    case NoteKind::CodeBlock:
        return send(NoteMessage::format(FormatCode::CodeBlock));
    case NoteKind::InsertImage:
        return send(NoteMessage::format(FormatCode::InsertImage));
    case NoteKind::MarkdownCommands:
        return send(NoteMessage::run(note::MenuCode::OpenSlashMenu));
    case NoteKind::EditSource:
        return send(NoteMessage::format(FormatCode::MarkdownSource));
    case NoteKind::ToggleBoard:
        return send(NoteMessage::format(FormatCode::ShowAsBoard));
    case NoteKind::FoldSection:
        return send(NoteMessage::of(Tag::ToggleFoldAtCaret));
    case NoteKind::FoldAllSections:
        return send(NoteMessage { .tag = Tag::FoldAll, .folded = true });
    case NoteKind::UnfoldAllSections:
        return send(NoteMessage { .tag = Tag::FoldAll, .folded = false });
    case NoteKind::OpenCard:
        return send(NoteMessage::of(Tag::OpenSelectedCard));
    case NoteKind::ToggleCardDone:
        return send(NoteMessage::of(Tag::ToggleSelectedCardsDone));
    case NoteKind::ArchiveCard:
        return send(NoteMessage::of(Tag::ArchiveSelectedCards));
    case NoteKind::ArchiveColumn:
        // No column named: the note takes the column of its focused card.
        return send(NoteMessage::of(Tag::ArchiveColumn));
    case NoteKind::ShowArchivedCards:
        return send(NoteMessage::of(Tag::ToggleShowArchived));
    case NoteKind::MoveCardUp:
        return send(in_direction(Tag::MoveSelectedCards, note::board::Direction::Up));
    case NoteKind::MoveCardDown:
        return send(in_direction(Tag::MoveSelectedCards, note::board::Direction::Down));
    case NoteKind::MoveCardLeft:
        return send(in_direction(Tag::MoveSelectedCards, note::board::Direction::Left));
    case NoteKind::MoveCardRight:
        return send(in_direction(Tag::MoveSelectedCards, note::board::Direction::Right));
    case NoteKind::ExpandAllSubtasks:
        return send(NoteMessage { .tag = Tag::SetSubtasksExpanded, .subtasks_expanded = true });
    case NoteKind::CollapseAllSubtasks:
        return send(NoteMessage { .tag = Tag::SetSubtasksExpanded, .subtasks_expanded = false });
    case NoteKind::Find:
        return send(find(note::FindMessage::Kind::Open));
    case NoteKind::FindNext:
        return send(find(note::FindMessage::Kind::Next));
    case NoteKind::FindPrevious:
        return send(find(note::FindMessage::Kind::Previous));
    }
    // Reached by a kind without an arm above, which is then ignored.
    return Task::none();
}

}

// Stamps the address on whatever the map's task yields, so that an answer arriving later can be
// matched to its pane. Of the message's slots after the address, the first is for the map, the
// next for the note and the last for requests to the application.
Task pane_stream_task(kit::core::Task<MapMessage> task, PaneAddress address)
{
    return std::move(task).map([address](MapMessage m) { return Message(msg::Pane { address, std::make_shared<MapMessage>(std::move(m)) }); });
}

Task note_stream_task(kit::core::Task<note::doc::DocRequest> task, PaneAddress address)
{
    // The note's own answers and its menus' wishes come back to it as note messages;
    // what only the application can do (dialogs, the desktop's opener) is asked of it.
    return std::move(task).map([address](note::doc::DocRequest request) {
        using Kind = note::doc::DocRequest::Kind;
        // Each case below either fills this or returns, so the message at the end does not carry
        // an empty note slot.
        std::shared_ptr<NoteMessage> note;
        switch (request.kind) {
        case Kind::Deliver:
            // The mapping has to return some message, so a delivery with nothing in it becomes one
            // that does nothing.
            if (!request.message)
                return Message(msg::Noop {});
            note = std::make_shared<NoteMessage>(*request.message);
            break;
        case Kind::LinkPickerOpened:
            note = std::make_shared<NoteMessage>(NoteMessage::of(Tag::LinkPickerOpened));
            break;
        case Kind::TagMenuOpened:
            note = std::make_shared<NoteMessage>(NoteMessage::of(Tag::TagMenuOpened));
            break;
        // Every kind not named above goes to the application in the last slot, with the map and
        // note slots empty. A new kind meant for the note needs its own case.
        default:
            return Message(msg::Pane { address, {}, {}, std::make_shared<note::doc::DocRequest const>(std::move(request)) });
        }
        return Message(msg::Pane { address, {}, std::move(note) });
    });
}

// The pane is looked up afresh by address, so a message for a pane that has closed or lost its
// note is dropped. What the note asks for in reply goes back through note_stream_task with the
// same address.
Task apply_note_message(App& app, PaneAddress address, NoteMessage message)
{
    auto* target = app.pane(address);
    if (!target || !target->note)
        return Task::none();
    return note_stream_task(target->note->update(target->note.view(), std::move(message)), address);
}

// Sorts a message in steps: what the pane can't take is dropped, a pane without a note hands the
// rest to its map, and over a note the commands, searches and board navigation are turned into
// note messages. What remains is either input, which stops here, or the map's own traffic, which
// still reaches it.
Task run_in_pane(App& app, PaneAddress address, MapMessage message)
{
    auto* pane = app.pane(address);
    if (!pane)
        return Task::none();
    // Both pointers look into the message itself, so they must be used before it is moved into the
    // map's update.
    auto const* command = std::get_if<MapMessage::Command>(&message.value);
    auto const* find_event = std::get_if<MapMessage::Find>(&message.value);
    // While pane->view is set, commands and searches stop here, even when the pane also has a
    // note.
    if (pane->view && (command || find_event))
        return Task::none();
    // The canvas tells its size only when it changes; the pane keeps it, so a map
    // opened into the pane later is fitted at once.
    if (auto const* canvas = std::get_if<MapMessage::Canvas>(&message.value))
        if (auto const* resized = std::get_if<mindmap::editor::MapCanvasEvent::Resized>(&canvas->event.value))
            pane->viewport = { resized->width, resized->height };
    // Worked out before the message is moved away. Canvas events count as input, so a resize may
    // be stopped below, but its size is already in the pane's viewport by then.
    bool const input = is_input(message);
    if (!pane->note) {
        // Only input is held back from the map here; answers to its earlier tasks still get
        // through, so work begun before the chooser came up can finish.
        if (input && (pane->view || pane->new_pane || pane->chooser))
            return Task::none();
        return pane_stream_task(pane->map.update(std::move(message)), address);
    }
    // From here on a note covers the map, and a command goes to the note alone.
    if (command)
        return run_note_command(app, address, pane->note, command->command);
    if (find_event) {
        std::string query;
        // Just a Query event carries text; for the others the note gets an empty query beside the
        // kind.
        if (auto const* q = std::get_if<mindmap::editor::FindEvent::Query>(&find_event->event.value))
            query = q->text;
        return split::apply_note_message(app, address, find(find_kind(find_event->event), std::move(query)));
    }
    // On a board the arrows move the card selection. On a text page Navigate falls through to the
    // input test below and is dropped.
    if (auto const* navigate = std::get_if<MapMessage::Navigate>(&message.value); navigate && pane->note->board)
        return split::apply_note_message(app, address, in_direction(Tag::SelectCardInDirection, board_direction(navigate->direction)));
    // Typing, canvas events, renames, the wheel and pastes are not for the map under a note.
    if (input)
        return Task::none();
    // What is left are the map's own answers and messages, which it goes on receiving while the
    // note covers it.
    return pane_stream_task(pane->map.update(std::move(message)), address);
}

}
