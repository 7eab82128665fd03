// The Todos pane: its header with the note pick list and the Filter field, the open
// count, the tag chips, the open note groups and the foldable Completed section; and
// the todo rows and chips the Tags pane uses too.

#include "app/todos/view.hpp"

#include "app/command/command.hpp"
#include "app/sidebar/rules.hpp"
#include "app/sidebar/styles.hpp"
#include "app/sidebar/view_text.hpp"
#include "app/todos/message.hpp"
#include "ui/check.hpp"
#include "keymap/keymap.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/pick_list.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text_input.hpp"
#include "kit/widget/wrapping_row.hpp"
#include "note/doc/menus.hpp"
#include "ui/style.hpp"
#include "unicode/case.hpp"


namespace app::todos {

using namespace kit::widget;
using sidebar::colour;
using sidebar::glyph_text;
using sidebar::header_text;
using sidebar::label_text;
using theme::ColorRole;
using ButtonStatus = style::ButtonStatus;

namespace {

constexpr float PAGE_WIDTH = 680;

kit::AnyMessage publish(TodosMessage message)
{
    return kit::AnyMessage(std::move(message));
}

// The ghost look, or while selected the selection background with the text colour.
Button::Style chip_style(bool selected, kit::Theme const& theme, ButtonStatus status)
{
    auto s = style::ghost_button(theme, status);
    if (selected) {
        s.background = colour(ColorRole::Selection);
        s.text_color = colour(ColorRole::Text);
    }
    return s;
}

PickList::Style note_picker_style(kit::Theme const&, PickList::Status status)
{
    PickList::Style s;
    s.text = colour(ColorRole::Text);
    s.placeholder = colour(ColorRole::Comment);
    s.handle = colour(ColorRole::Comment);
    s.background = colour(status == PickList::Status::Hovered ? ColorRole::SurfaceHi : ColorRole::Surface);
    s.border = { status == PickList::Status::Opened ? colour(ColorRole::Accent) : kit::Color { 0, 0, 0, 0 }, 1, 6 };
    return s;
}

Menu::Style note_picker_menu_style(kit::Theme const&)
{
    Menu::Style s;
    s.background = colour(ColorRole::Surface);
    s.border = { colour(ColorRole::Border), 1, 6 };
    s.text = colour(ColorRole::Text);
    s.highlighted_text = colour(ColorRole::Text);
    s.highlighted_background = colour(ColorRole::SurfaceHi);
    s.shadow = { { 0, 0, 0, 0.35f }, { 0, 6 }, 18 };
    return s;
}

kit::Element due_label(library::dates::Date due, library::dates::Date today)
{
    std::string text = due == today ? "Today" : library::dates::relative_day_label(due, today);
    auto role = due < today ? ColorRole::Error : due == today ? ColorRole::Accent : ColorRole::Comment;
    return container(label_text(std::move(text), 12).color(colour(role))).padding({ 2, 0, 0, 0 });
}

kit::Element group_column(NoteGroup const& group, library::dates::Date today)
{
    auto const& file = *group.file;
    std::vector<kit::Element> trailing;
    if (file.tags)
        for (auto const& tag : *file.tags)
            trailing.push_back(tag_chip(tag));
    if (group.count)
        trailing.push_back(label_text(std::to_string(*group.count), 12).color(colour(ColorRole::Comment)));
    auto out = column().spacing(2).width(kit::Fill);
    out.push_back(note_header(file.name, group.location, std::move(trailing), publish(TodosMessage { TodosMessage::OpenNote { file.path, std::nullopt } })));
    out.push_back(note_divider());
    for (std::size_t i = 0; i < group.todos.size(); ++i) {
        auto const& todo = *group.todos[i];
        if (group.shows_heading[i])
            out.push_back(container(header_text(*todo.heading, 12).color(colour(ColorRole::Comment))).padding({ 10, 8, 2, 8 }));
        out.push_back(tags::row(file.path, todo, today));
    }
    return out;
}

kit::Element muted_line(std::string text)
{
    return label_text(std::move(text), 14).color(colour(ColorRole::Muted));
}

kit::Element header_block(TodoIndex const& index, library::settings::Settings const& settings, TodosViewFilters filters,
    std::optional<Path> const& scope)
{
    auto choices = note_choices(index, settings.notebooks);
    std::vector<std::string> labels;
    std::vector<std::optional<Path>> paths;
    std::optional<std::size_t> selected = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (scope && choices[i].path && base::paths::same(*choices[i].path, *scope))
            selected = i;
        labels.push_back(std::move(choices[i].label));
        paths.push_back(std::move(choices[i].path));
    }
    auto picker = PickList(std::move(labels), selected)
                      .width(kit::Length(160))
                      .text_size(13)
                      .line_height(text::LineHeight::relative(1.3f))
                      .padding({ 6, 10, 6, 10 })
                      .style(note_picker_style)
                      .menu_style(note_picker_menu_style)
                      .on_select([paths = std::move(paths)](std::size_t i) { return publish(TodosMessage { TodosMessage::NoteFilterChanged { paths[i] } }); });
    auto field = TextInput("Filter", filters.text)
                     .size(13)
                     .width(kit::Length(200))
                     .padding({ 6, 10, 6, 10 })
                     .style(style::text_input)
                     .on_input([](std::string text) { return publish(TodosMessage { TodosMessage::FilterChanged { std::move(text) } }); });
    auto title_row = row(glyph_text(Icon::Todos, 24).color(icons::tint(Icon::Todos).value_or(colour(ColorRole::B3))), header_text("Todos", 26),
        horizontal_space(), std::move(picker), std::move(field))
                         .spacing(12)
                         .align_y(kit::Alignment::Center)
                         .width(kit::Fill);
    auto header = column(std::move(title_row), label_text(open_count_text(index), 13).color(colour(ColorRole::Comment))).spacing(6).padding({ 0, 8, 0, 8 }).width(kit::Fill);
    if (!index.tags->empty()) {
        auto chips = WrappingRow().spacing(4).line_spacing(4).width(kit::Fill);
        chips = std::move(chips).push(filter_chip("All", !filters.tag, std::nullopt));
        for (auto const& tag : *index.tags) {
            bool on = filters.tag && unicode::to_ascii_lower(*filters.tag) == unicode::to_ascii_lower(tag);
            chips = std::move(chips).push(filter_chip("#" + tag, on, on ? std::nullopt : std::optional(tag)));
        }
        header.push_back(std::move(chips));
    }
    return header;
}

}

kit::Element tag_chip(std::string const& tag)
{
    return button(label_text(tag, 11).color(colour(ColorRole::Muted)))
        .padding({ 1, 7, 1, 7 })
        .style([](kit::Theme const&, ButtonStatus status) {
            bool touched = status == ButtonStatus::Hovered || status == ButtonStatus::Pressed;
            auto background = colour(touched ? ColorRole::Border : ColorRole::SurfaceHi);
            return Button::Style { background, colour(ColorRole::Muted), { kit::Color { 0, 0, 0, 0 }, 0, 8 }, {}, false };
        })
        .on_press(publish(TodosMessage { TodosMessage::ShowTag { tag } }));
}

kit::Element filter_chip(std::string label, bool selected, std::optional<std::string> tag)
{
    return button(label_text(std::move(label), 12))
        .padding({ 3, 10, 3, 10 })
        .style([selected](kit::Theme const& theme, ButtonStatus status) { return chip_style(selected, theme, status); })
        .on_press(publish(TodosMessage { TodosMessage::TagChipPressed { std::move(tag) } }));
}

kit::Element note_header(std::string const& title, std::string location, std::vector<kit::Element> trailing, kit::AnyMessage on_press)
{
    auto content = row(glyph_text(Icon::Note, 15).color(icons::tint(Icon::Note).value_or(colour(ColorRole::B2))), header_text(title, 15).color(colour(ColorRole::Text)),
        label_text(std::move(location), 12).color(colour(ColorRole::Comment)), horizontal_space())
                       .spacing(8)
                       .align_y(kit::Alignment::Center)
                       .width(kit::Fill);
    for (auto& element : trailing)
        content.push_back(std::move(element));
    return button(std::move(content)).width(kit::Fill).padding({ 5, 8, 5, 8 }).style(sidebar::hover_row_button_style).on_press(std::move(on_press));
}

kit::Element note_divider()
{
    auto line = container(space(kit::Fill, kit::Length(1))).style([](kit::Theme const&) {
        Container::Style s;
        s.background = colour(ColorRole::SurfaceHi);
        return s;
    });
    return container(std::move(line)).width(kit::Fill).padding({ 2, 8, 2, 8 });
}

kit::Element page(std::vector<kit::Element> blocks, float spacing)
{
    auto content = column().spacing(spacing).width(kit::Fill);
    for (auto& block : blocks)
        content.push_back(std::move(block));
    auto centred = container(container(std::move(content)).max_width(PAGE_WIDTH).width(kit::Fill)).width(kit::Fill).align_x(kit::Alignment::Center).padding({ 40, 32, 64, 32 });
    return scrollable(std::move(centred)).width(kit::Fill).height(kit::Fill).scrollbar({ 4, 4, 0 });
}

std::vector<kit::Element> list(GroupWalk walk, library::dates::Date today)
{
    std::vector<kit::Element> out;
    while (auto group = next_group(walk))
        out.push_back(group_column(*group, today));
    return out;
}

kit::Element view(TodoIndex const& index, library::settings::Settings const& settings, TodosViewFilters filters)
{
    auto const today = note::doc::local_today();
    auto const scope = scope_of(index, filters.note);
    auto const filter = parse_filter(filters.text, filters.tag);
    std::vector<kit::Element> blocks;
    blocks.push_back(header_block(index, settings, filters, scope));
    auto open = list(GroupWalk { index, settings.notebooks, filter, scope, false }, today);
    auto shortcut = keymap::shortcut_text(command::Command::of(command::Kind::Checklist));
    if (auto notice = open_list_notice(index, filter, scope.has_value(), !open.empty(), shortcut))
        blocks.push_back(muted_line(std::move(*notice)));
    for (auto& group : open)
        blocks.push_back(std::move(group));
    auto completed = list(GroupWalk { index, settings.notebooks, filter, scope, true }, today);
    if (!completed.empty()) {
        bool folded = settings.completed_folded;
        auto label = row(header_text("Completed", 15), glyph_text(folded ? Icon::Collapsed : Icon::Expanded, 12)).spacing(6).align_y(kit::Alignment::Center);
        blocks.push_back(button(std::move(label)).padding({ 5, 8, 5, 8 }).style(sidebar::link_button_style).on_press(publish(TodosMessage { TodosMessage::ToggleCompleted {} })));
        if (!folded)
            for (auto& group : completed)
                blocks.push_back(std::move(group));
    }
    return page(std::move(blocks), 32);
}

}

namespace app::tags {

using namespace kit::widget;
using sidebar::colour;
using sidebar::label_text;
using theme::ColorRole;
using todos::TodosMessage;

kit::Element row(library::Path const& note, library::todos::Todo const& todo, library::dates::Date today)
{
    auto toggle = kit::AnyMessage(TodosMessage { TodosMessage::SetChecked { note, todo.mark, todo.index, !todo.checked } });
    auto check = container(Check(sidebar::todo_check_key(note, todo.index), 18, todo.checked, std::move(toggle))).padding({ 1.5f, 0, 0, 0 });
    auto content = kit::widget::row(std::move(check), label_text(todo.text, 14).width(kit::Fill)).spacing(10).align_y(kit::Alignment::Start).width(kit::Fill);
    for (auto const& tag : todo.tags)
        content.push_back(todos::tag_chip(tag));
    if (!todo.checked && todo.due)
        content.push_back(todos::due_label(*todo.due, today));
    bool checked = todo.checked;
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 6, 8, 6, 8 + 24 * static_cast<float>(todo.depth) })
        .style([checked](kit::Theme const&, style::ButtonStatus status) { return sidebar::todo_row_button_style(checked, status); })
        .on_press(kit::AnyMessage(TodosMessage { TodosMessage::OpenNote { note, todo.index } }));
}

}
