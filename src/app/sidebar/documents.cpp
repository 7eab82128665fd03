// The Favorites section and the rows of the Recent list: document rows that open their
// document on a left press and offer its context menu on a right press.

#include "app/sidebar/rows.hpp"
#include "app/base/view_text.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;

namespace {

// Builds one row for either section. The highlight depends on the path alone, while hover also
// takes the section, because one document can stand in Favorites and Recent at once and the two
// rows must be told apart.
kit::Element document_row(SidebarContext const& ctx, Path const& path, DocumentKind kind, DocumentLabel const& label, SidebarSection section)
{
    ListRowFlags flags { .highlighted = ctx.is_active(path), .hovered = ctx.state.is_hovered(path, section) };
    auto content = Row();
    content.push_back(icon_text(document_icon(ctx, path, kind)));
    content.push_back(container(label_text(label.name, 13)).clip());
    // With no secondary text and no unsaved mark there is nothing to add. Otherwise this box fills
    // the width left beside the icon and name, and a text too long for it is clipped.
    if (auto secondary = secondary_text(label))
        content.push_back(container(std::move(*secondary)).width(kit::Fill).align_x(kit::Alignment::End).clip());
    auto framed = plain_row_frame(std::move(content).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill), flags);
    auto shared = share_path(path);
    return mouse_area(std::move(framed))
        .on_press(publish(SidebarMessage { SidebarMessage::Open { shared } }))
        .on_right_press(publish(SidebarMessage { SidebarMessage::ContextMenu { context_menu::ContextMenuTarget::Kind::File, shared } }))
        .on_enter(publish(SidebarMessage { SidebarMessage::HoverEnter { shared, section } }))
        .on_exit(publish(SidebarMessage { SidebarMessage::HoverExit { shared, section } }));
}

}

// A null `notebooks` means no notebook has been read yet, and the favorites are then listed
// without checking them against a tree. With no rows the section adds nothing, neither header nor
// divider.
void favorites_section(Elements& out, SidebarContext const& ctx, std::vector<indexes::SharedNotebook> const* notebooks)
{
    auto const rows = favorite_rows(ctx.settings, notebooks, ctx.unsaved);
    if (rows.empty())
        return;
    auto header = sidebar::row(icon_text(Icon::Favorite), header_text("Favorites"), std::nullopt);
    out.push_back(row_frame(std::move(header), 0, std::nullopt, {}));
    for (auto const& row : rows)
        out.push_back(document_row(ctx, *row.path, row.kind, row.label, SidebarSection::Favorites));
    out.push_back(divider());
}

kit::Element recent_row(SidebarContext const& ctx, Path const& path, DocumentKind kind, DocumentLabel const& label)
{
    return document_row(ctx, path, kind, label, SidebarSection::Recent);
}

}
