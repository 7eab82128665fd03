// The Todos pane: its header with the note pick list and the Filter field, the open
// count, the tag chips, the open note groups and the foldable Completed section; and
// the todo rows and chips the Tags pane uses too. The lists are made only near the part
// in sight, so their rows keep to one line: each has the height the list counts.

#include "app/todos/view.hpp"

#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "app/todos/list_model.hpp"
#include "app/todos/model/message.hpp"
#include "base/ascii.hpp"
#include "command/command.hpp"
#include "keymap/keymap.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/lazy_column.hpp"
#include "kit/widget/pick_list.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text_input.hpp"
#include "kit/widget/wrapping_row.hpp"
#include "note/doc/menus.hpp"
#include "ui/check.hpp"
#include "ui/style.hpp"
#include "tags/tags.hpp"


namespace app::todos {

using namespace kit::widget;
using view_parts::role;
using view_parts::glyph_text;
using view_parts::header_text;
using view_parts::label_text;
using theme::ColorRole;
using ButtonStatus = ui::style::ButtonStatus;

namespace {

constexpr float PAGE_WIDTH = 680;

kit::AnyMessage publish(TodosMessage message)
{
    return kit::AnyMessage(std::move(message));
}

// The ghost look, or while selected the selection background with the text colour.
Button::Style chip_style(bool selected, kit::Theme const& theme, ButtonStatus status)
{
    auto s = ui::style::ghost_button(theme, status);
    if (selected) {
        s.background = role(ColorRole::Selection);
        s.text_color = role(ColorRole::Text);
    }
    return s;
}

PickList::Style note_picker_style(kit::Theme const&, PickList::Status status)
{
    PickList::Style s;
    s.text = role(ColorRole::Text);
    s.placeholder = role(ColorRole::Comment);
    s.handle = role(ColorRole::Comment);
    s.background = role(status == PickList::Status::Hovered ? ColorRole::SurfaceHi : ColorRole::Surface);
    // The border is 1 wide in every status and only its colour changes, transparent until the list
    // is opened, so opening it does not change the border's width.
    s.border = { .color = status == PickList::Status::Opened ? role(ColorRole::Accent) : kit::Color { 0, 0, 0, 0 }, .width = 1, .radius = 6 };
    return s;
}

Menu::Style note_picker_menu_style(kit::Theme const&)
{
    Menu::Style s;
    s.background = role(ColorRole::Surface);
    s.border = { .color = role(ColorRole::Border), .width = 1, .radius = 6 };
    s.text = role(ColorRole::Text);
    s.highlighted_text = role(ColorRole::Text);
    s.highlighted_background = role(ColorRole::SurfaceHi);
    s.shadow = { .color = { 0, 0, 0, 0.35f }, .offset = { 0, 6 }, .blur = 18 };
    return s;
}

kit::Element due_label(dates::Date due, dates::Date today)
{
    std::string text = due == today ? "Today" : dates::relative_day_label(due, today);
    auto due_role = due < today ? ColorRole::Error : due == today ? ColorRole::Accent : ColorRole::Comment;
    return container(label_text(std::move(text), 12).color(role(due_role))).padding({ 2, 0, 0, 0 });
}

kit::Element muted_line(std::string text)
{
    return label_text(std::move(text), 14).color(role(ColorRole::Muted));
}

kit::Element header_block(indexes::TodoIndex const& index, std::shared_ptr<ListModel const> const& shared, TodosViewFilters filters)
{
    auto const& model = *shared;
    std::vector<std::string> labels;
    auto const& choices = model.notes->choices;
    labels.reserve(choices.size());
    // The first choice stands selected when there is no scope or when no choice matches it; a
    // choice without a path never matches.
    std::optional<std::size_t> selected = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto const& choice = choices[i];
        if (model.scope && choice.path && base::paths::same(*choice.path, *model.scope))
            selected = i;
        labels.push_back(choice.label);
    }
    // The select callback shares ownership of the model, so the position picked is looked up in
    // the same choices the labels were made from, even if the pane has a newer list by then.
    auto picker = PickList(std::move(labels), selected)
                      .width(kit::Length(160))
                      .text_size(13)
                      .line_height(text::LineHeight::relative(1.3f))
                      .padding({ 6, 10, 6, 10 })
                      .style(note_picker_style)
                      .menu_style(note_picker_menu_style)
                      .on_select([shared](std::size_t i) {
                          return publish(TodosMessage { TodosMessage::NoteFilterChanged { shared->notes->choices[i].path } });
                      });
    auto field = TextInput("Filter", filters.text)
                     .size(13)
                     .width(kit::Length(200))
                     .padding({ 6, 10, 6, 10 })
                     .style(ui::style::text_input)
                     .on_input([](std::string text) { return publish(TodosMessage { TodosMessage::FilterChanged { std::move(text) } }); });
    auto title_row = row(glyph_text(Icon::Todos, 24).color(ui::icons::tint(Icon::Todos).value_or(role(ColorRole::B3))), header_text("Todos", 26),
        horizontal_space(), std::move(picker), std::move(field))
                         .spacing(12)
                         .align_y(kit::Alignment::Center)
                         .width(kit::Fill);
    auto header = column(std::move(title_row), label_text(model.open_count, 13).color(role(ColorRole::Comment))).spacing(6).padding({ 0, 8, 0, 8 }).width(kit::Fill);
    if (!index.tags->empty()) {
        auto chips = WrappingRow().spacing(4).line_spacing(4).width(kit::Fill);
        chips = std::move(chips).push(filter_chip("All", !filters.tag, std::nullopt));
        for (auto const& tag : *index.tags) {
            // Case is ignored for ASCII letters, so the filter "Work" lights the chip for "work".
            // A lit chip publishes no tag when pressed, while the others publish their own.
            bool on = filters.tag && base::equal_ignoring_ascii_case(*filters.tag, tag);
            chips = std::move(chips).push(filter_chip(tags::shown_tag(tag), on, on ? std::nullopt : std::optional(tag)));
        }
        header.push_back(std::move(chips));
    }
    return header;
}

// A row of the lists, `gap` below what stands above it.
kit::Element spaced(kit::Element element, float gap)
{
    // The gap is padding inside the element, so it counts towards the row's own height, as the 32
    // in COMPLETED_HEADER_HEIGHT does.
    return container(std::move(element)).width(kit::Fill).padding({ gap, 0, 0, 0 });
}

kit::Element list_row(NoteGroup const& group, ListRow const& row, dates::Date today)
{
    auto const& file = *group.file;
    switch (row.kind) {
    case ListRow::Kind::NoteHeader: {
        std::vector<kit::Element> trailing;
        if (file.tags)
            for (auto const& tag : *file.tags)
                trailing.push_back(tag_chip(tag));
        if (group.count)
            trailing.push_back(label_text(std::to_string(*group.count), 12).color(role(ColorRole::Comment)));
        return spaced(note_header(file.name, group.location, std::move(trailing), publish(TodosMessage { TodosMessage::OpenNote { file.path, std::nullopt } })), 32);
    }
    case ListRow::Kind::Divider:
        return spaced(note_divider(), 2);
    case ListRow::Kind::Heading:
        return spaced(container(header_text(*group.todos[row.todo]->heading, 12).color(role(ColorRole::Comment)).wrapping(text::Wrap::None)).padding({ 10, 8, 2, 8 }), 2);
    case ListRow::Kind::Todo:
        return spaced(todo_row(file.path, *group.todos[row.todo], today), 2);
    }
    return spaced(space(), 0);
}

kit::Element completed_button(bool folded)
{
    auto label = row(header_text("Completed", 15), glyph_text(folded ? Icon::Collapsed : Icon::Expanded, 12)).spacing(6).align_y(kit::Alignment::Center);
    return spaced(button(std::move(label)).padding({ 5, 8, 5, 8 }).style(view_parts::link_button_style).on_press(publish(TodosMessage { TodosMessage::ToggleCompleted {} })), 32);
}

// Follows completed_button term by term: the gap above, the top padding, one line of 15 text at
// line height 1.3, and the bottom padding, so 32 + 5 + 19.5 + 5 = 61.5. A change to the button's
// sizes needs the same change here.
constexpr float COMPLETED_HEADER_HEIGHT = 32 + (5 + 15 * 1.3f + 5);
constexpr float PAGE_BOTTOM = 64;

// The rows below the header: the open groups, the Completed header and, unfolded, the
// completed groups, then the page's bottom margin.
struct Rows {
    // Held by shared ownership because the Rows move into LazyColumn's callback, which may run
    // after view() has returned.
    std::shared_ptr<ListModel const> model;
    dates::Date today;
    bool completed_header { false };
    bool folded { false };

    // Entry i is the height of the element make(i) returns, so both must walk the rows in the same
    // order. With 3 open rows and 2 completed ones it gives 3 + 1 + 2 + 1 = 7 entries, or 5 when
    // folded.
    std::vector<float> heights() const
    {
        std::vector<float> out;
        out.reserve(model->open_rows.size() + model->completed_rows.size() + 2);
        for (auto const& r : model->open_rows)
            out.push_back(row_height(r.kind));
        if (completed_header) {
            out.push_back(COMPLETED_HEADER_HEIGHT);
            if (!folded)
                for (auto const& r : model->completed_rows)
                    out.push_back(row_height(r.kind));
        }
        out.push_back(PAGE_BOTTOM);
        return out;
    }

    // Turns a position in the whole list into a row by taking off the parts before it. With 3 open
    // rows, position 4 becomes 1 after them and 0 after the Completed header: the first completed
    // row.
    kit::Element make(std::size_t i) const
    {
        if (i < model->open_rows.size()) {
            auto const& r = model->open_rows[i];
            return list_row(model->open[r.group], r, today);
        }
        // Here i is at least the number of open rows, so the unsigned subtraction cannot wrap.
        i -= model->open_rows.size();
        if (completed_header) {
            if (i == 0)
                return completed_button(folded);
            --i;
            if (!folded && i < model->completed_rows.size()) {
                auto const& r = model->completed_rows[i];
                return list_row(model->completed[r.group], r, today);
            }
        }
        // The last position lands here in each case: nothing completed, folded, or past the
        // completed rows. Its height is the PAGE_BOTTOM that heights() adds last.
        return space(kit::Fill, kit::Length(PAGE_BOTTOM));
    }
};

}

kit::Element tag_chip(std::string const& tag)
{
    return button(label_text(tag, 11).color(role(ColorRole::Muted)))
        .padding({ 1, 7, 1, 7 })
        .style([](kit::Theme const&, ButtonStatus status) {
            bool touched = status == ButtonStatus::Hovered || status == ButtonStatus::Pressed;
            auto background = role(touched ? ColorRole::Border : ColorRole::SurfaceHi);
            return Button::Style {
                .background = background,
                .text_color = role(ColorRole::Muted),
                .border = { .color = kit::Color { 0, 0, 0, 0 }, .width = 0, .radius = 8 },
                .snap = false,
            };
        })
        .on_press(publish(TodosMessage { TodosMessage::ShowTag { tag } }));
}

// `tag` is the filter the press asks for, not the tag the label shows: header_block passes none
// for "All" and for the selected chip.
kit::Element filter_chip(std::string label, bool selected, std::optional<std::string> tag)
{
    return button(label_text(std::move(label), 12))
        .padding({ 3, 10, 3, 10 })
        .style([selected](kit::Theme const& theme, ButtonStatus status) { return chip_style(selected, theme, status); })
        .on_press(publish(TodosMessage { TodosMessage::TagChipPressed { std::move(tag) } }));
}

kit::Element note_header(std::string const& title, std::string location, std::vector<kit::Element> trailing, kit::AnyMessage on_press)
{
    // The space after the location takes the free width, which pushes the trailing elements to the
    // right edge.
    auto content = row(glyph_text(Icon::Note, 15).color(ui::icons::tint(Icon::Note).value_or(role(ColorRole::B2))), header_text(title, 15).color(role(ColorRole::Text)).wrapping(text::Wrap::None),
        label_text(std::move(location), 12).color(role(ColorRole::Comment)).wrapping(text::Wrap::None), horizontal_space())
                       .spacing(8)
                       .align_y(kit::Alignment::Center)
                       .width(kit::Fill);
    for (auto& element : trailing)
        content.push_back(std::move(element));
    return button(std::move(content)).width(kit::Fill).padding({ 5, 8, 5, 8 }).style(view_parts::hover_row_button_style).on_press(std::move(on_press));
}

kit::Element note_divider()
{
    // An empty space draws nothing, so the line is its container's background. With the padding of
    // 2 above and below, the divider is 5 high.
    auto line = container(space(kit::Fill, kit::Length(1))).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::SurfaceHi);
        return s;
    });
    return container(std::move(line)).width(kit::Fill).padding({ 2, 8, 2, 8 });
}

// Lays out each block whole through a plain column, unlike view(), so blocks may have any height
// and none needs to be known beforehand.
kit::Element page(std::vector<kit::Element> blocks, float spacing)
{
    auto content = column().spacing(spacing).width(kit::Fill);
    for (auto& block : blocks)
        content.push_back(std::move(block));
    // The inner container caps the width, and the outer one fills the pane and centres it: in a
    // pane 1000 wide, the side padding leaves 936, the column takes 680 and 128 stays free on each
    // side.
    auto centred = container(container(std::move(content)).max_width(PAGE_WIDTH).width(kit::Fill)).width(kit::Fill).align_x(kit::Alignment::Center).padding({ 40, 32, 64, 32 });
    return scrollable(std::move(centred)).width(kit::Fill).height(kit::Fill).scrollbar({ 4, 4, 0 });
}

kit::Element view(indexes::TodoIndex const& index, settings::Settings const& settings, TodosViewFilters filters, std::shared_ptr<ListModel const> model)
{
    // The pointer is this call's own copy, so a model made here serves this page and leaves the
    // caller's pointer as it was.
    if (!model)
        refresh(model, index, settings.notebooks, filters);
    auto shortcut = keymap::shortcut_text(::command::Command::of(::command::Kind::Checklist));
    // The top margin is in the head and the bottom one is the last row, so the container around
    // the list pads only its sides.
    auto head = column(header_block(index, model, filters)).spacing(32).padding({ 40, 0, 0, 0 }).width(kit::Fill);
    // The notice may wrap, so it stays in the head, which is laid out whole.
    if (auto notice = open_list_notice(index, model->filter, model->scope.has_value(), !model->open.empty(), shortcut))
        head.push_back(muted_line(std::move(*notice)));
    Rows rows { model, note::doc::local_today(), !model->completed.empty(), settings.completed_folded };
    // Taken before `rows` is moved into the callback below, which would leave it without a model.
    auto heights = rows.heights();
    auto lazy = LazyColumn(std::move(head), std::move(heights), [rows = std::move(rows)](std::size_t i) { return rows.make(i); });
    auto centred = container(container(std::move(lazy)).max_width(PAGE_WIDTH).width(kit::Fill)).width(kit::Fill).align_x(kit::Alignment::Center).padding({ 0, 32, 0, 32 });
    return scrollable(std::move(centred)).width(kit::Fill).height(kit::Fill).scrollbar({ 4, 4, 0 });
}

kit::Element todo_row(library::Path const& note, library::todos::Todo const& todo, dates::Date today)
{
    // The message carries the state wanted, the opposite of the one shown, rather than a bare
    // flip, so sending it twice asks for the same state.
    auto toggle = kit::AnyMessage(TodosMessage { TodosMessage::SetChecked { note, todo.mark, todo.index, !todo.checked } });
    auto check = container(Check(indexes::todo_check_key(note, todo.index), 18, todo.checked, std::move(toggle))).padding({ 1.5f, 0, 0, 0 });
    auto content = kit::widget::row(std::move(check), label_text(todo.text, 14).width(kit::Fill).wrapping(text::Wrap::None)).spacing(10).align_y(kit::Alignment::Start).width(kit::Fill);
    for (auto const& tag : todo.tags)
        content.push_back(todos::tag_chip(tag));
    if (!todo.checked && todo.due)
        content.push_back(todos::due_label(*todo.due, today));
    bool checked = todo.checked;
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 6, 8, 6, 8 + 24 * static_cast<float>(todo.depth) })
        .style([checked](kit::Theme const&, ui::style::ButtonStatus status) { return view_parts::todo_row_button_style(checked, status); })
        .on_press(kit::AnyMessage(TodosMessage { TodosMessage::OpenNote { note, todo.index } }));
}

}
