/*
 * Builds the What's New dialog as a stack of two layers: a scrim that closes it and a centred
 * card. The card has a header with the title and the close button over a scrolling list, for which
 * section_view turns each section into a heading and bulleted rows. No state is kept here: the
 * dialog is built from the WhatsNew it is given.
 */
#include "app/whats_new/view.hpp"

#include "app/base/msg/close_modal.hpp"
#include "app/base/view_parts.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"

namespace app::whats_new {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::inter;
using view_parts::message;
using view_parts::role;

kit::Element small_text(std::string text, float size, std::uint16_t weight, ColorRole color)
{
    return kit::widget::text(std::move(text)).size(size).font(inter(weight)).line_height(text::LineHeight::relative(1.3f)).color(role(color));
}

kit::Element section_view(ChangelogSection const& section)
{
    auto header = row(small_text(section.title, 11, text::WEIGHT_MEDIUM, ColorRole::Comment)).spacing(8).align_y(kit::Alignment::Center);
    if (section.is_new)
        header.push_back(container(small_text("New", 10, text::WEIGHT_MEDIUM, ColorRole::Muted)).padding(kit::Padding(1, 6)).style(ui::style::panel));
    auto items = column().spacing(8).width(kit::Fill);
    // The text fills the row beside its bullet, so the wrapped lines of a long item stay clear of
    // the bullet.
    for (auto const& item : section.items)
        items.push_back(row(small_text("\u2022", 13, text::WEIGHT_NORMAL, ColorRole::Comment),
            container(small_text(item, 13, text::WEIGHT_NORMAL, ColorRole::Text)).width(kit::Fill))
                            .spacing(8)
                            .width(kit::Fill));
    return column(std::move(header), std::move(items)).spacing(12).width(kit::Fill);
}

}

kit::Element view(WhatsNew const& whats_new)
{
    // The close button and the scrim both send this one message.
    auto const close = message(msg::CloseModal {});
    auto title = container(kit::widget::text("What's New").size(22).font(inter(text::WEIGHT_SEMIBOLD)).line_height(text::LineHeight::relative(1.3f)))
                     .width(kit::Fill);
    auto close_button = button(kit::widget::text(std::string(ui::icons::glyph(Icon::Close))).size(16).font(ui::icons::FONT).line_height(text::LineHeight::relative(1.0f)))
                            .padding(6)
                            .style(ui::style::ghost_button)
                            .on_press(close);
    auto header = container(row(std::move(title), std::move(close_button)).align_y(kit::Alignment::Center).width(kit::Fill))
                      .padding(kit::Padding(18, 18, 0, 28))
                      .width(kit::Fill);
    // The last inset, 28, is the header's too, which keeps title and sections in line on that
    // side.
    auto list = column().spacing(24).padding(kit::Padding(16, 24, 14, 28)).width(kit::Fill);
    for (auto const& section : whats_new.sections)
        list.push_back(section_view(section));
    Scrollable::Scrollbar bar;
    bar.width = 4;
    bar.scroller_width = 4;
    auto scroll = container(scrollable(std::move(list)).width(kit::Fill).scrollbar(bar)).padding(kit::Padding(0, 4, 10, 0));
    // The height is a limit, not a fixed size: a long changelog scrolls inside the 640.
    auto card = container(column(std::move(header), std::move(scroll)).width(kit::Fill)).width(kit::Length(520)).max_height(640).style(ui::style::popup);
    auto scrim = mouse_area(container(space(kit::Fill, kit::Fill)).style(ui::style::scrim)).on_press(close);
    // opaque wraps the card without the padding around it, so a press on the card stays there
    // while one beside it reaches the scrim.
    auto centred = container(opaque(std::move(card))).padding(24).center();
    return stack(std::move(scrim), std::move(centred)).width(kit::Fill).height(kit::Fill);
}

}
