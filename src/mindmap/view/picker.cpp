// "Link to a note…" and "Connect to a node…": a field, up to eight ranked rows
// with the highlighted one marked, and the row that makes a new note or node
// from the typed text, over a backdrop that closes the picker when pressed.

#include "kit/widget/button.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/text_input.hpp"
#include "mindmap/view/parts.hpp"
#include "mindmap/view/view.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"
#include "ui/unsaved_dot.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

namespace mindmap::view {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using theme::role;

// Shared by first_picker_row and the loop in picker_layers. Both must use the same count, or the
// highlighted row could fall outside the rows drawn.
constexpr std::size_t VISIBLE_ROWS = 8;

text::LineHeight lines(float factor) { return text::LineHeight::relative(factor); }

// Selection is tested before hover, so the highlighted row keeps its look under the pointer. A row
// that is neither gets no background here, only muted text.
kit::widget::Button::Style row_style(kit::widget::Button::Status status, bool selected)
{
    kit::widget::Button::Style s {};
    s.border.radius = kit::Radius(6);
    s.text_color = role(ColorRole::Muted);
    if (selected) {
        s.background = role(ColorRole::Selection);
        s.text_color = role(ColorRole::Text);
    } else if (status == kit::widget::Button::Status::Hovered) {
        s.background = role(ColorRole::SurfaceHi);
        s.text_color = role(ColorRole::Text);
    }
    return s;
}

// The index counts into the whole of picker.list.rows, not into the rows on screen, and is not
// checked here: the caller must keep it below rows.size().
kit::Element picker_row(editor::MapPicker const& picker, std::size_t index)
{
    using fuzzy::FilterRow;
    auto const& row_info = picker.list.rows[index];
    bool link = picker.kind == editor::MapPicker::Kind::LinkNote;
    std::string label, secondary;
    bool unsaved = false;
    Icon icon = link ? Icon::Note : Icon::MindMap;
    // A Query row stands for the typed text itself, so its entry field is not read; the label
    // shows the query trimmed, as in New Note “Plan” for a query of " Plan ".
    if (row_info.kind == FilterRow::Kind::Query) {
        label = fmt::format("{} “{}”", link ? "New Note" : "New Node", unicode::chars::trim(picker.list.query));
        icon = Icon::Plus;
    } else {
        // Both the list and the position are checked before the entry is read. A row that fails
        // the check is still drawn, with an empty label.
        if (picker.list.entries && row_info.entry < picker.list.entries->size()) {
            auto const& entry = (*picker.list.entries)[row_info.entry];
            label = entry.title;
            if (link) {
                secondary = entry.label;
                unsaved = entry.unsaved;
                icon = ui::icons::document_icon(entry.kind == 0, entry.kind == 2);
            }
        }
        // The parent texts are looked up by the same entry index as the titles, but have a bounds
        // check of their own, so a shorter list leaves the second text empty.
        if (!link && row_info.entry < picker.parent_texts.size())
            secondary = picker.parent_texts[row_info.entry];
    }
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon)))
                     .size(15)
                     .line_height(lines(1.0f))
                     .font(ui::icons::FONT)
                     .color(ui::icons::tint(icon).value_or(role(ColorRole::Muted)))
                     .width(kit::Length(24))
                     .align_x(text::Align::Center);
    kit::Element hint = kit::widget::text(std::move(secondary)).size(12).line_height(lines(1.3f)).color(role(ColorRole::Comment));
    // The dot stands just before the folder, as in the "[[" picker and the sidebar.
    if (unsaved)
        hint = row(ui::unsaved_dot(), std::move(hint)).spacing(6).align_y(kit::Alignment::Center);
    auto content = row(std::move(glyph), kit::widget::text(std::move(label)).size(13).line_height(lines(1.3f)), std::move(hint))
                       .spacing(8)
                       .align_y(kit::Alignment::Center);
    // Worked out here and captured by value, because the style callback outlives this function's
    // parameters.
    bool selected = index == picker.list.selected;
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 6, 8 })
        .style([selected](kit::Theme const&, kit::widget::Button::Status status) { return row_style(status, selected); })
        .on_press(message(editor::MapMessage::Picker { editor::PickerEvent { editor::PickerEvent::ChooseRow { index } } }));
}

}

// The index of the first row to draw, which keeps the highlighted row in view by making it the
// last visible one once it passes the eighth. Rows 0 to 7 give 0, row 8 gives 1 and row 10 gives
// 3. The subtraction is reached only from row 7 on, so the unsigned value does not wrap.
std::size_t first_picker_row(std::size_t highlighted)
{
    return highlighted + 1 < VISIBLE_ROWS ? 0 : highlighted - (VISIBLE_ROWS - 1);
}

kit::widget::Container::Style filled(theme::ColorRole r)
{
    kit::widget::Container::Style s;
    s.background = role(r);
    return s;
}

// The order of the returned layers matters: the card comes after the backdrop so that it lies
// above it.
std::vector<kit::Element> picker_layers(editor::MapPicker const& picker)
{
    bool link = picker.kind == editor::MapPicker::Kind::LinkNote;
    // The field shows the query held by the picker, and an edit leaves only as a Query event.
    // Submitting sends ChooseHighlighted without an index, unlike a press on a row, which names
    // its row.
    auto field = text_input(link ? "Link to a note…" : "Connect to a node…", picker.list.query)
                     .id(picker.input)
                     .size(14)
                     .padding({ 8, 10 })
                     .width(kit::Fill)
                     .on_input([](std::string text) { return message(editor::MapMessage::Picker { editor::PickerEvent { editor::PickerEvent::Query { std::move(text) } } }); })
                     .on_submit(message(editor::MapMessage::Picker { editor::PickerEvent { editor::PickerEvent::ChooseHighlighted {} } }));
    auto body = column(std::move(field)).spacing(6).width(kit::Fill);
    auto const& rows = picker.list.rows;
    if (rows.empty()) {
        body.push_back(container(kit::widget::text("Type a name").size(13).line_height(lines(1.3f)).color(role(ColorRole::Comment))).padding({ 6, 8 }));
    } else {
        std::size_t first = first_picker_row(picker.list.selected);
        // The first test ends a short list, the second a long one. With 12 rows and row 10
        // highlighted, first is 3 and rows 3 to 10 are drawn; with 3 rows and row 0 highlighted,
        // all 3 are.
        for (std::size_t i = first; i < rows.size() && i < first + VISIBLE_ROWS; ++i)
            body.push_back(picker_row(picker, i));
    }
    auto card = container(std::move(body)).width(kit::Length(320)).padding(6).style(ui::style::opaque_popup);
    std::vector<kit::Element> layers;
    // The backdrop fills the pane and reports a press as PickerKey::Other, on the key message and
    // not as a PickerEvent.
    layers.push_back(mouse_area(space(kit::Fill, kit::Fill)).on_press(message(editor::MapMessage::PickerKey { editor::PickerKey::Other })));
    // Only the card is opaque, not the container that fills the pane to place it at the bottom
    // centre. Presses on the card therefore stop there, while those beside it still reach the
    // backdrop.
    layers.push_back(container(opaque(std::move(card)))
                         .width(kit::Fill)
                         .height(kit::Fill)
                         .padding(16)
                         .align_x(kit::Alignment::Center)
                         .align_y(kit::Alignment::End));
    return layers;
}

}
