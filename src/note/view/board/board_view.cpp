/*
 * Builds the element tree of a note shown as a board, as layers stacked from back to front: the
 * canvas, its horizontal scroll bar, an open card's panel over a dimmed backdrop, and the field
 * for a title being edited. It only reads the document, the view and the board. Whatever the user
 * does goes out as a NoteMessage, so a field shows new text only once that message has been
 * applied and the tree is built again. Small helpers make the messages, fonts and labels that the
 * panel and its task list share.
 */
#include "note/view/board/board_view.hpp"

#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/progress_bar.hpp"
#include "kit/widget/scroll_bar.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_editor.hpp"
#include "kit/widget/text_input.hpp"
#include "note/board/canvas/canvas.hpp"
#include "note/board/canvas/text_engine.hpp"
#include "note/board/messages.hpp"
#include "note/board/model.hpp"
#include "note/board/panel.hpp"
#include "note/message.hpp"
#include "note/view/board/editor_keys.hpp"
#include "note/view/board/editor_styles.hpp"
#include "text/font.hpp"
#include "theme/theme.hpp"
#include "ui/backspace.hpp"
#include "ui/check.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"

#include <fmt/format.h>

namespace note::view::board {

namespace {

namespace w = kit::widget;

// Where a card's editors take keys: a board's note.
keymap::ContextSet const CARD_KEYS = keymap::pane_contexts({ .has_note = true, .is_board = true });
using note::board::Board;
using note::board::CardPanel;
using Tag = NoteMessage::Tag;
using theme::ColorRole;
using theme::role;

kit::AnyMessage message(NoteMessage m) { return kit::AnyMessage(std::move(m)); }

// The index carries a block's or task's id here, not a position in a list.
NoteMessage with_index(Tag tag, std::uint64_t index)
{
    NoteMessage m { tag };
    m.index = index;
    return m;
}

text::FontDescriptor inter(std::uint16_t weight)
{
    text::FontDescriptor font;
    font.weight = weight;
    return font;
}

// Gives the details editor the font chosen for notes. Only the family is set; weight and the rest
// keep the descriptor's defaults.
text::FontDescriptor note_font(settings::NoteFont font)
{
    text::FontDescriptor out;
    switch (font) {
    case settings::NoteFont::Sans:
        out.family = "Inter";
        break;
    case settings::NoteFont::Serif:
        out.family = "Literata";
        break;
    case settings::NoteFont::Mono:
        out.family = std::string(text::MONOSPACE);
        break;
    }
    return out;
}

kit::Element label(std::string text, float size, std::uint16_t weight, ColorRole colour)
{
    return w::text(std::move(text)).size(size).line_height(text::LineHeight::relative(1.3f)).font(inter(weight)).color(role(colour));
}

// A press on the element that no field inside takes gives the keys to the named field.
kit::Element keys_to(std::string_view field, kit::Element element)
{
    // The field's id travels as the message's text. Wrappers can be nested, as in the card panel,
    // where a section names its own field and the panel's content round it names another for the
    // gaps.
    return w::mouse_area(std::move(element)).on_press(message(NoteMessage::with_text(Tag::PressedInCardPanel, std::string(field))));
}

// A lone line break counts as empty too, so content that reports its single blank line as "\n" is
// still treated as having no text.
bool is_empty_content(kit::core::editor::Content const& content)
{
    std::string const text = content.text();
    return text.empty() || text == "\n";
}

// Builds the progress line, one row for each task and the field that adds a new one. A press
// between the rows gives the keys to that last field.
kit::Element tasks_section(CardPanel const& panel)
{
    std::vector<kit::Element> section;
    section.push_back(label("Tasks", 13, text::WEIGHT_SEMIBOLD, ColorRole::Text));
    // Without tasks the progress line is left out, which also keeps the division below from having
    // zero as its divisor.
    if (!panel.tasks.empty()) {
        std::size_t done = 0;
        for (auto const& task : panel.tasks)
            done += task.checked ? 1 : 0;
        // With 2 of 3 tasks checked the share is about 0.667: the label rounds it to "67%" and the
        // bar is filled to the same share. The label has a fixed width, so the bar does not shift
        // when the number of digits changes.
        double const share = static_cast<double>(done) / static_cast<double>(panel.tasks.size());
        auto percent = w::text(fmt::format("{:.0f}%", 100 * share)).size(11).line_height(text::LineHeight::relative(1.3f)).color(role(ColorRole::Muted)).width(kit::Length(32));
        auto bar = w::progress_bar(static_cast<float>(std::min(share, 1.0))).height(kit::Length(6)).style(progress_style);
        section.push_back(w::row(std::move(percent), std::move(bar)).spacing(8).width(kit::Fill).align_y(kit::Alignment::Center));
    }
    for (auto const& task : panel.tasks) {
        // The id and the checked state are copied into locals so that the callbacks can capture
        // them by value; they are called after this loop has ended and must not refer to its task.
        std::uint64_t const id = task.id;
        bool const done = task.checked;
        // The field's id is derived from the task's id and not from its place in the list, so it
        // stays with its task when others are added or removed before it.
        auto field = w::text_input("", task.text)
                         .id(note::board::task_field(id))
                         .size(14)
                         .line_height(text::LineHeight::relative(1.3f))
                         .padding({ 4, 6 })
                         .width(kit::Fill)
                         .style([done](kit::Theme const&, w::TextInput::Status status, bool hovered) { return task_input_style(done, status, hovered); })
                         .on_input([id](std::string text) {
                             NoteMessage m = with_index(Tag::TaskChanged, id);
                             m.text = std::move(text);
                             return message(std::move(m));
                         })
                         .on_submit(message(with_index(Tag::TaskSubmitted, id)));
        // The wrapper receives the removal message together with whether the task's text is empty,
        // which ties removal by Backspace to a field with nothing left in it.
        auto wrapped = ui::Backspace(std::move(field), message(with_index(Tag::TaskRemoved, id)), task.text.empty());
        section.push_back(w::row(Check(id, 16, done, message(with_index(Tag::TaskToggled, id))), std::move(wrapped)).spacing(8).width(kit::Fill).align_y(kit::Alignment::Center));
    }
    auto add = w::text_input("Add a task", panel.new_task)
                   .id(kit::core::Id(std::string(note::board::NEW_TASK_FIELD)))
                   .size(14)
                   .padding({ 6, 8 })
                   .width(kit::Fill)
                   .style(ui::style::text_input)
                   .on_input([](std::string text) { return message(NoteMessage::with_text(Tag::NewTaskChanged, std::move(text))); })
                   .on_submit(message(NoteMessage::of(Tag::NewTaskSubmitted)));
    section.push_back(std::move(add));
    return keys_to(note::board::NEW_TASK_FIELD, w::Column(std::move(section)).spacing(8).width(kit::Fill));
}

// Builds the panel of the open card: a header with checkbox, title and close button, the column's
// name, then details and tasks. The parts that depend on the card's blocks are left out when they
// do not apply, while the title and the close button are there in every case.
kit::Element card_panel(doc::Doc const& doc, Board const& board, CardPanel const& panel, settings::NoteFont font)
{
    // The panel remembers its card by id, and the board may no longer hold that card. Every use of
    // the iterator is therefore behind a test against the end; without the card the panel shows
    // only its title row.
    auto const card = std::find_if(board.cards.begin(), board.cards.end(), [&](auto const& c) { return c.id == panel.card; });
    std::optional<bool> checkbox;
    std::optional<std::string> column_name;
    if (card != board.cards.end()) {
        doc::Block const& block = *doc.model.blocks[card->start];
        if (block.kind.is(doc::BlockKind::Tag::Todo))
            checkbox = block.kind.checked;
        note::board::BoardColumn const& column = board.columns[card->column];
        // A column without a heading has no block to take a name from, so its heading index is not
        // read and the "In …" line is left out.
        if (column.has_heading)
            column_name = doc.model.blocks[column.heading]->text;
    }

    std::vector<kit::Element> header;
    if (checkbox)
        header.push_back(Check(panel.card, 20, *checkbox, message(with_index(Tag::TaskToggled, panel.card))));
    header.push_back(w::TextEditor(panel.title_content)
                                        .id(kit::core::Id(std::string(note::board::CARD_TITLE_FIELD)))
                                        .width(kit::Fill)
                                        .padding(0)
                                        .min_height(0)
                                        .font(inter(text::WEIGHT_SEMIBOLD))
                                        .size(22)
                                        .line_height(text::LineHeight::relative(1.25f))
                                        .style(plain_editor_style)
                                        .key_binding(title_key_binding(CARD_KEYS))
                                        .on_action([](kit::core::editor::Action action) {
                                            // The editor does not change its content itself; the
                                            // action is sent as a message, and the details editor
                                            // below does the same under its own tag.
                                            NoteMessage m { Tag::CardTitleAction };
                                            m.action = std::move(action);
                                            return message(std::move(m));
                                        }));
    header.push_back(w::button(ui::icons::view(Icon::Close, 14)).padding(6).style(ui::style::ghost_button).on_press(message(NoteMessage::of(Tag::CloseCard))));

    std::vector<kit::Element> body;
    body.push_back(keys_to(note::board::CARD_TITLE_FIELD, w::Row(std::move(header)).spacing(12).width(kit::Fill).align_y(kit::Alignment::Center)));
    if (column_name)
        body.push_back(keys_to(note::board::CARD_TITLE_FIELD, label("In " + *column_name, 12, text::WEIGHT_NORMAL, ColorRole::Muted)));
    // Also decides where a press in the panel's empty space goes further down. The test against
    // the end comes first, so the details are looked up only for a card that exists.
    bool const has_tasks = card != board.cards.end() && note::board::card_details(doc.model.blocks, board.cards, panel.card);
    if (has_tasks) {
        // The editor starts at a minimum height of 40 while it holds only the placeholder and
        // grows to at least 72 once there is text.
        auto details = w::TextEditor(panel.details_content)
                           .id(kit::core::Id(std::string(note::board::CARD_DETAILS_FIELD)))
                           .placeholder("Add details…")
                           .font(note_font(font))
                           .size(14)
                           .line_height(text::LineHeight::relative(1.5f))
                           .padding(10)
                           .width(kit::Fill)
                           .min_height(is_empty_content(panel.details_content) ? 40 : 72)
                           .style(details_editor_style)
                           .key_binding(editor_key_binding(CARD_KEYS))
                           .on_action([](kit::core::editor::Action action) {
                               NoteMessage m { Tag::CardDetailsAction };
                               m.action = std::move(action);
                               return message(std::move(m));
                           });
        body.push_back(keys_to(note::board::CARD_DETAILS_FIELD,
            w::column(label("Details", 13, text::WEIGHT_SEMIBOLD, ColorRole::Text), std::move(details)).spacing(8).width(kit::Fill)));
        body.push_back(tasks_section(panel));
    }

    w::Scrollable::Scrollbar bar;
    // The space between the sections and round them: the tasks' field when the card has
    // one, else its title.
    auto content = keys_to(has_tasks ? note::board::NEW_TASK_FIELD : note::board::CARD_TITLE_FIELD,
        w::container(w::Column(std::move(body)).spacing(20).width(kit::Fill)).padding(24).width(kit::Fill));
    auto box = w::container(w::scrollable(std::move(content)).scrollbar(bar))
                   .width(kit::Length(560))
                   .style(ui::style::opaque_popup);
    // Only the box is made opaque, not the container that fills the pane and places it 48 below
    // the top. Presses inside the box stay there, while those beside it are left to the backdrop,
    // which closes the card.
    return w::container(w::opaque(std::move(box))).width(kit::Fill).height(kit::Fill).padding({ 48, 0 }).align_x(kit::Alignment::Center).align_y(kit::Alignment::Start);
}

}

// Builds the whole board for one state of the document. The order in which layers are added is the
// order in which they are stacked, so a later one covers the earlier ones.
kit::Element view_board(doc::Doc const& doc, doc::DocView const& view, Board const& board, float zoom, settings::NoteFont font)
{
    note::board::canvas::use_text_engine();
    namespace L = note::board::layout;
    // Empty when there is no place for a title field. It is needed twice: for the colour of a new
    // column and for the field laid over the canvas.
    auto const place = L::title_editor_place(board);

    note::board::canvas::BoardCanvas canvas(board.layout);
    // The canvas is told which title is being edited. A colour goes with it only for a new column,
    // taken from the edit itself; an existing column, a card or a lane gets none.
    if (board.title_edit) {
        canvas.editing = board.title_edit->id;
        if (board.title_edit->is_new && place && place->kind == L::BoardTitleKind::Column)
            canvas.edit_color = std::pair { board.title_edit->id, board.title_edit->color };
    }
    canvas.selection = board.selection;
    canvas.scroll = board.scroll;
    canvas.scale = zoom;
    std::vector<kit::Element> layers;
    // The canvas speaks in board actions, so they are wrapped here into the note messages that the
    // other layers send.
    layers.push_back(kit::Element(std::move(canvas)).map<note::board::BoardAction>([](note::board::BoardAction a) { return NoteMessage::of_board(std::move(a)); }));
    // A board wider than its pane says so, and is scrolled by its bar as by a drag.
    layers.push_back(w::ScrollBar(L::content_size(board.layout).first, board.scroll.first,
        [](float dx) { return message(NoteMessage::of_board(note::board::BoardAction::scroll(dx, 0))); })
                         .scrollbar({ 10, 10, 0 }));

    // The backdrop goes in before the panel so that it lies over the canvas and the scroll bar but
    // under the panel. A press on it sends the same CloseCard as the panel's button.
    if (board.card_panel) {
        auto backdrop = w::mouse_area(w::container(w::space(kit::Fill, kit::Fill))
                                          .width(kit::Fill)
                                          .height(kit::Fill)
                                          .style([](kit::Theme const&) { return w::Container::Style { .text_color = std::nullopt, .background = kit::Color { 0, 0, 0, 0.35f } }; }))
                            .on_press(message(NoteMessage::of(Tag::CloseCard)));
        layers.push_back(std::move(backdrop));
        layers.push_back(card_panel(doc, board, *board.card_panel, font));
    }

    if (board.title_edit && place) {
        // Indexed by the numeric value of the title's kind, so the order of these words must
        // follow that of BoardTitleKind; a new kind needs a word here or the read goes past the
        // end.
        static constexpr char const* PLACEHOLDERS[] = { "Card", "Column", "Lane" };
        bool const lane = place->kind == L::BoardTitleKind::Lane;
        bool const card = place->kind == L::BoardTitleKind::Card;
        auto field = w::text_input(PLACEHOLDERS[static_cast<std::size_t>(place->kind)], board.title_edit->text)
                         .id(view.card_editor_id)
                         .font(inter(card ? text::WEIGHT_NORMAL : text::WEIGHT_SEMIBOLD))
                         .size(lane ? 20 : 14)
                         .line_height(text::LineHeight::relative(1.4f))
                         .width(kit::Length(place->width))
                         .padding(0)
                         .style(ui::style::bare_text_input)
                         .on_input([](std::string text) { return message(NoteMessage::with_text(Tag::BoardTitleChanged, std::move(text))); })
                         .on_submit(message(NoteMessage::of(Tag::BoardTitleSubmitted)));
        // The place is measured on the board, so the scroll offset is taken off to get a position
        // in the pane. A title at y 120 with the board scrolled by 50 lands at 70. One at 40 with
        // a scroll of 100 would land at -60 and is held at 0, which keeps the field at the edge
        // rather than giving a negative padding.
        float const top = std::max(place->y - board.scroll.second, 0.0f);
        float const left = std::max(place->x - board.scroll.first, 0.0f);
        // The container fills the pane, and its top and left padding alone move the field to its
        // place.
        layers.push_back(w::container(std::move(field))
                                            .width(kit::Fill)
                                            .height(kit::Fill)
                                            .padding({ top, 0, 0, left })
                                            .align_x(kit::Alignment::Start)
                                            .align_y(kit::Alignment::Start));
    }
    return w::Stack(std::move(layers)).width(kit::Fill).height(kit::Fill);
}

}
