// The pieces every sidebar list is built from: captions, icons, secondary texts, the
// content row, the row frame with its indent guides, the divider, the fold wrapper,
// the pinned rows of the moving Recent list, and the file row of the tree.

#include "app/sidebar/rows.hpp"
#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "ui/unfold.hpp"
#include "ui/icons.hpp"

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;

// The left padding of 30 puts the text where row labels start: 8 of frame padding, a 14 icon and 8
// of spacing.
kit::Element muted_text(std::string text)
{
    return container(label_text(std::move(text), 12).color(role(ColorRole::Comment))).padding({ 4, 8, 4, 30 });
}

kit::Element icon_text(Icon icon)
{
    // An icon without a tint of its own falls back to the muted colour.
    auto tint = ui::icons::tint(icon);
    return glyph_text(icon, 14).color(tint ? *tint : role(ColorRole::Muted));
}

namespace {

// Filling the free width and aligning right puts the text at the row's end, and wrapping is off so
// it can't make the row taller.
kit::widget::Text trailing_label(std::string text)
{
    return label_text(std::move(text), 11)
        .color(role(ColorRole::Comment))
        .wrapping(text::Wrap::None)
        .align_x(text::Align::Right)
        .width(kit::Fill);
}

}

kit::Element folder_text(std::string text)
{
    return trailing_label(std::move(text)).elide();
}

kit::Element row(kit::Element icon, kit::Element label, std::optional<kit::Element> trailing)
{
    auto content = Row();
    content.push_back(std::move(icon));
    // The label takes the width left over, which pushes the trailing element to the end, and is
    // clipped so that a long name can't draw over it.
    content.push_back(container(std::move(label)).width(kit::Fill).clip());
    if (trailing)
        content.push_back(std::move(*trailing));
    return std::move(content).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill);
}

// The 1 wide line starts 6.5 into a 16 wide column, so its centre is at 7, half of a 14 icon.
// Guides therefore run below the middle of the icon of the row they descend from.
kit::Element indent_guide(bool highlighted)
{
    auto line = container(space(kit::Length(1), kit::Fill)).height(kit::Fill).style([highlighted](kit::Theme const&) {
        return guide_line_style(highlighted);
    });
    return container(std::move(line)).width(kit::Length(16)).height(kit::Fill).padding({ 0, 0, 0, 6.5f });
}

// The vertical padding of 4 is on the content alone. The guides stand outside it and fill the
// whole height, so the lines of adjacent rows meet without gaps. Each level of depth moves the
// content 16 to the right.
kit::Element row_frame(kit::Element content, std::size_t depth, std::optional<std::size_t> highlight, ListRowFlags flags)
{
    auto box = container(std::move(content)).width(kit::Fill).padding({ 4, 0, 4, 0 });
    kit::Element inner = std::move(box);
    if (depth > 0) {
        auto guides = Row();
        // An empty highlight equals no index and lights no guide; neither does a level at or
        // beyond the depth.
        for (std::size_t i = 0; i < depth; ++i)
            guides.push_back(indent_guide(highlight == i));
        guides.push_back(std::move(inner));
        inner = std::move(guides).width(kit::Fill);
    }
    return container(std::move(inner)).width(kit::Fill).padding({ 0, 8, 0, 8 }).style([flags](kit::Theme const&) {
        return row_frame_style(flags);
    });
}

kit::Element plain_row_frame(kit::Element content, ListRowFlags flags)
{
    return row_frame(std::move(content), 0, std::nullopt, flags);
}

// A fully open column is returned without the wrapper. Below that the wrapper stays, even at 0,
// and a negative progress counts as 0.
kit::Element unfold(kit::Element column, float progress)
{
    if (progress >= 1)
        return column;
    return ui::Unfold(std::move(column), std::max(progress, 0.0f));
}

kit::Element divider()
{
    auto line = container(space(kit::Fill, kit::Length(1))).width(kit::Fill).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::SurfaceHi);
        return s;
    });
    return container(std::move(line)).width(kit::Fill).padding({ 5, 8, 5, 8 });
}

// Position counts rows, not pixels, and may be fractional: 1.5 puts the top one and a half row
// heights down. The fraction shortens the box from full height, and the clip cuts off the part of
// the row that no longer fits.
kit::Element reveal(kit::Element row, float position, float fraction)
{
    auto box = container(std::move(row)).height(kit::Length(ROW_HEIGHT * fraction)).clip();
    return pin(std::move(box)).x(0).y(ROW_HEIGHT * position);
}

kit::Element column_of(Elements rows)
{
    return Column(std::move(rows)).width(kit::Fill);
}

Icon document_icon(SidebarContext const& ctx, Path const& path, DocumentKind kind)
{
    return ui::icons::document_icon(kind == DocumentKind::Map, ctx.is_board(path));
}

// Builds the row from the inside out: icon and label, then the frame with its guides, then the
// mouse area that reports presses, hovering and the context menu. It changes no state itself; the
// flags are read from the context each time the row is built.
kit::Element tree_file_row(SidebarContext const& ctx, FileEntry const& entry, std::size_t depth, std::optional<kit::Element> trailing)
{
    auto const& state = ctx.state;
    // The row is dimmed only while it is the one being dragged; a press that has not become a drag
    // leaves it as it is.
    ListRowFlags flags {
        .highlighted = ctx.is_active(entry.path),
        .hovered = state.is_hovered(entry.path, SidebarSection::Tree),
        .dim = state.pressed && state.pressed->dragging && base::paths::same(state.pressed->path, entry.path),
    };
    // A map that does not read shows its icon in the error colour.
    auto icon = ctx.is_unreadable(entry) ? glyph_text(Icon::MindMap, 14).color(role(ColorRole::Error)) : icon_text(document_icon(ctx, entry.path, entry.kind));
    auto content = sidebar::row(std::move(icon), entry_label(state, entry.path, listed_name(ctx.unsaved, entry.path, entry.name)), std::move(trailing));
    auto framed = row_frame(std::move(content), depth, guide_level_in(ctx.active_folder, entry.path, depth), flags);
    // One shared path serves all five messages below.
    auto path = share_path(entry.path);
    return mouse_area(std::move(framed))
        .on_press(publish(SidebarMessage { SidebarMessage::Press { path } }))
        .on_release(publish(SidebarMessage { SidebarMessage::ReleaseOnFile { path } }))
        .on_right_press(publish(SidebarMessage { SidebarMessage::ContextMenu { context_menu::ContextMenuTarget::Kind::File, path } }))
        .on_enter(publish(SidebarMessage { SidebarMessage::HoverEnter { path, SidebarSection::Tree } }))
        .on_exit(publish(SidebarMessage { SidebarMessage::HoverExit { path, SidebarSection::Tree } }));
}

// A file counts as unreadable only while its modification time equals the recorded one. Once the
// file is written again the old record no longer matches, and the normal icon returns. Without a
// record table, no file is unreadable.
bool SidebarContext::is_unreadable(library::TreeEntry::File const& entry) const
{
    if (!unreadable)
        return false;
    auto found = unreadable->find(entry.path);
    return found != unreadable->end() && found->second == entry.modified;
}

bool SidebarContext::is_unsaved(Path const& path) const
{
    // The qualifier is needed: inside this method the plain name finds the member itself, not the
    // free function that takes the unsaved set.
    return sidebar::is_unsaved(unsaved, path);
}

}
