// The format toolbar at the bottom of the pane and its text-style menu.
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/wrapping_row.hpp"
#include "note/appear.hpp"
#include "note/doc/editable.hpp"
#include "note/view/format.hpp"
#include "note/view/parts.hpp"

#include <fmt/format.h>

#include <vector>

namespace note::view {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using Tag = NoteMessage::Tag;
using BlockTag = doc::BlockKind::Tag;

using doc::FormatCode;

// The name of the caret's block at the start of the bar. `on_press` is empty for a block that no
// format command makes, such as a divider; its label then cannot be pressed.
struct BlockLabel {
    std::string text;
    std::optional<NoteMessage> on_press;
};

std::optional<BlockLabel> block_label(CaretFormat const& at)
{
    // `SOURCE_KIND` is not a block tag, so it has to be sorted out before the cast below.
    if (at.kind == SOURCE_KIND)
        return std::nullopt;
    switch (static_cast<BlockTag>(at.kind)) {
    case BlockTag::Bullet:
        return BlockLabel { "\u2022 List", NoteMessage::format(FormatCode::BulletList) };
    case BlockTag::Numbered:
        return BlockLabel { "1. List", NoteMessage::format(FormatCode::NumberedList) };
    case BlockTag::Todo:
        return BlockLabel { "Checklist", NoteMessage::format(FormatCode::Checklist) };
    case BlockTag::Paragraph:
        return std::nullopt;
    case BlockTag::Heading:
        // Headings share the `Text` code and differ by level: level 2 shows "H2" and sends `Text`
        // with 2, the same pair the "Heading" row of the style menu sends.
        return BlockLabel { fmt::format("H{}", at.level), NoteMessage::format(FormatCode::Text, at.level) };
    case BlockTag::Quote:
        return BlockLabel { "Quote", NoteMessage::format(FormatCode::Quote) };
    case BlockTag::Code:
        return BlockLabel { "Code", NoteMessage::format(FormatCode::CodeBlock) };
    case BlockTag::Divider:
        return BlockLabel { "Divider", std::nullopt };
    case BlockTag::Raw:
        return BlockLabel { "Markdown", std::nullopt };
    }
    return std::nullopt;
}

Button::StyleFn active_look(bool active)
{
    // The active colours are written over the ghost look, so hovering does not hide them. `active`
    // is captured by value because the function runs after this call has returned.
    return [active](kit::Theme const& t, ui::style::ButtonStatus status) {
        auto s = ui::style::ghost_button(t, status);
        if (active) {
            s.background = role(ColorRole::Selection);
            s.text_color = role(ColorRole::Text);
        }
        return s;
    };
}

kit::Element label_group(BlockLabel label, bool page, bool lit)
{
    // Two conditions are kept apart: the look needs a lit pane and a command, while the press
    // below needs the page and a command. In a pane without the keys the label is therefore plain
    // but still works.
    bool const has_code = lit && label.on_press.has_value();
    auto text = kit::widget::text(std::move(label.text)).font(inter(text::WEIGHT_SEMIBOLD)).size(13).line_height(relative(1.3f));
    auto control = button(container(std::move(text)).center()).width(kit::Length(76)).height(kit::Length(30)).padding(0).style(active_look(has_code));
    if (page && label.on_press)
        control = std::move(control).on_press(message(std::move(*label.on_press)));
    // The divider belongs to the group, so a block without a label leaves no stray line at the
    // start of the bar.
    return kit::Element(Appear(row(std::move(control), vertical_divider()).spacing(2).align_y(kit::Alignment::Center)));
}

// Turns a command into no command while the source is shown. A button given the empty result is
// disabled, which is how the bar's page formatting is switched off in source mode.
std::optional<kit::AnyMessage> in_page(bool page, NoteMessage m)
{
    if (!page)
        return std::nullopt;
    return message(std::move(m));
}

// A row of the style menu, with its name drawn in the given size and font, so "Title" at 20 stands
// out from "Body" at 14.
kit::Element style_row(std::string label, float size, text::FontDescriptor font, bool checked, FormatCode code, std::uint8_t level)
{
    // An unchecked row gets an empty space in place of the check mark. The box around it is 20
    // wide either way, which keeps the names aligned.
    kit::Element mark = checked ? kit::Element(kit::widget::text(std::string(ui::icons::glyph(Icon::Check))).font(ui::icons::FONT).size(13).line_height(relative(1.0f)))
                                : kit::Element(space());
    auto box = container(std::move(mark)).width(kit::Length(20)).align_x(kit::Alignment::Center);
    auto name = kit::widget::text(std::move(label)).size(size).font(std::move(font)).line_height(relative(1.3f));
    return button(row(std::move(box), std::move(name)).align_y(kit::Alignment::Center))
        .width(kit::Fill)
        .padding({ 4, 8 })
        .style(ui::style::ghost_button)
        .on_press(message(NoteMessage::format(code, level)));
}

}

kit::Element toolbar_view(doc::Doc const& doc, doc::DocView const& view, bool focused)
{
    // Read once per build; the label and the lit buttons all come from this one result, so they
    // cannot disagree.
    CaretFormat const at = format_at_caret(doc, view);
    bool const page = !doc.mode.is_source();
    // Only the pane that takes the keys shows what they would act on.
    auto is = [&](BlockTag t) { return focused && at.kind == static_cast<std::uint8_t>(t); };
    // One button opens and closes the slash menu: the message is chosen from the state at the time
    // the bar is built.
    NoteMessage const commands = NoteMessage::run(view.slash_menu ? MenuCode::Dismiss : MenuCode::OpenSlashMenu);
    // The message carries the state wanted, the opposite of the one shown, rather than a bare
    // request to toggle.
    auto styles = button(container(kit::widget::text("Aa").font(inter(text::WEIGHT_MEDIUM)).size(14).line_height(relative(1.3f))).center())
                      .width(kit::Length(36))
                      .height(kit::Length(30))
                      .padding(0)
                      .style(active_look(focused && view.style_menu_open))
                      .on_press_maybe(in_page(page, NoteMessage { .tag = Tag::StyleMenuToggled, .style_menu_open = !view.style_menu_open }));
    // Groups of buttons, each ending in its divider, that stay together when a narrow
    // pane makes the bar wrap onto a second line.
    auto group = [](auto... items) { return kit::Element(row(std::move(items)...).spacing(2).align_y(kit::Alignment::Center)); };
    // A block without a label (a paragraph, or the source) starts the bar at Commands.
    std::vector<kit::Element> items;
    if (auto label = block_label(at))
        items.push_back(label_group(std::move(*label), page, focused));
    // Focus is part of the lit look but not of the argument that hides the tip. An open menu in a
    // pane without the keys still hides it.
    items.push_back(group(opening_toolbar_button(Icon::Command, "Commands", focused && view.slash_menu.has_value(), view.slash_menu.has_value(), in_page(page, commands)),
        with_tooltip(std::move(styles), "Text styles", view.style_menu_open), vertical_divider()));
    // These four are lit by the kind of the caret's block, so at most one is lit at a time, and
    // none in a paragraph or an unfocused pane.
    items.push_back(group(toolbar_button(Icon::Checklist, "Checklist", is(BlockTag::Todo), in_page(page, NoteMessage::format(FormatCode::Checklist))),
        toolbar_button(Icon::BulletList, "Bulleted list", is(BlockTag::Bullet), in_page(page, NoteMessage::format(FormatCode::BulletList))),
        toolbar_button(Icon::NumberedList, "Numbered list", is(BlockTag::Numbered), in_page(page, NoteMessage::format(FormatCode::NumberedList))),
        toolbar_button(Icon::Quote, "Block quote", is(BlockTag::Quote), in_page(page, NoteMessage::format(FormatCode::Quote))), vertical_divider()));
    items.push_back(group(opening_toolbar_button(Icon::Link, "Link", focused && view.link_prompt.has_value(), view.link_prompt.has_value(), in_page(page, NoteMessage::format(FormatCode::Link))),
        vertical_divider()));
    // Uses `message` directly instead of `in_page`: this button has to keep working in the source,
    // where the others are disabled, since it is the bar's way back to the page. As the last group
    // it needs no divider.
    items.push_back(group(toolbar_button(Icon::Source, "Markdown source", focused && !page, message(NoteMessage::format(FormatCode::MarkdownSource)))));
    // Shrinks to its groups, so the popup around it is no wider than the buttons need.
    auto bar = WrappingRow(std::move(items)).spacing(2).line_spacing(2).width(kit::Shrink);
    return popup_box(std::move(bar), 4);
}

std::optional<kit::Element> style_menu_view(doc::Doc const& doc, doc::DocView const& view)
{
    // Tested before the caret's format is looked up, so a closed menu costs nothing more.
    if (!view.style_menu_open)
        return std::nullopt;
    CaretFormat const at = format_at_caret(doc, view);
    // Both kind and level must match. The menu has rows for levels 1 to 3, so with the caret in a
    // level 4 heading no row is checked.
    auto heading = [&](std::uint8_t level) { return at.kind == static_cast<std::uint8_t>(BlockTag::Heading) && at.level == level; };
    auto is = [&](BlockTag t) { return at.kind == static_cast<std::uint8_t>(t); };
    // The inline styles are independent flags, so several can be lit at once, as in bold italic
    // text. The block rows below exclude one another.
    auto inline_styles = row(space(kit::Length(4), kit::Length(0)), toolbar_button(Icon::Bold, "Bold", at.bold, message(NoteMessage::format(FormatCode::Bold))),
        toolbar_button(Icon::Italic, "Italic", at.italic, message(NoteMessage::format(FormatCode::Italic))),
        toolbar_button(Icon::Strikethrough, "Strikethrough", at.strikethrough, message(NoteMessage::format(FormatCode::Strikethrough))),
        toolbar_button(Icon::InlineCode, "Code", at.code, message(NoteMessage::format(FormatCode::InlineCode))))
                             .spacing(2);
    text::FontDescriptor mono;
    mono.family = std::string(text::MONOSPACE);
    // The names run one step off the levels: "Title" is level 1, "Heading" level 2 and
    // "Subheading" level 3. "Body" is the same `Text` code with level 0. The other codes are given
    // 0 as well, having no level to choose.
    auto entries = column(std::move(inline_styles), horizontal_divider(), style_row("Title", 20, inter(text::WEIGHT_BOLD), heading(1), FormatCode::Text, 1),
        style_row("Heading", 17, inter(text::WEIGHT_SEMIBOLD), heading(2), FormatCode::Text, 2),
        style_row("Subheading", 15, inter(text::WEIGHT_SEMIBOLD), heading(3), FormatCode::Text, 3),
        style_row("Body", 14, inter(text::WEIGHT_NORMAL), is(BlockTag::Paragraph), FormatCode::Text, 0),
        style_row("Monospaced", 13, mono, is(BlockTag::Code), FormatCode::CodeBlock, 0), horizontal_divider(),
        style_row("\u2022  Bulleted List", 14, inter(text::WEIGHT_NORMAL), is(BlockTag::Bullet), FormatCode::BulletList, 0),
        style_row("1.  Numbered List", 14, inter(text::WEIGHT_NORMAL), is(BlockTag::Numbered), FormatCode::NumberedList, 0),
        style_row("Checklist", 14, inter(text::WEIGHT_NORMAL), is(BlockTag::Todo), FormatCode::Checklist, 0),
        style_row("Block Quote", 14, inter(text::WEIGHT_NORMAL), is(BlockTag::Quote), FormatCode::Quote, 0))
                       .spacing(2)
                       .width(kit::Fill);
    // The popup adds a padding of 6 on each side, so the 12 is taken off here to make the whole
    // menu 230 wide. Change the two numbers together.
    return popup_box(container(std::move(entries)).width(kit::Length(230 - 12)), 6);
}

}
