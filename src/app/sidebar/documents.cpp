// The Favorites section and the rows of the Recent list: document rows that open their
// document on a left press and offer its context menu on a right press.

#include "app/sidebar/rows.hpp"
#include "app/sidebar/view_text.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "library/file_names.hpp"

namespace app::sidebar {

using namespace kit::widget;

namespace {

kit::Element document_row(SidebarContext const& ctx, Path const& path, DocumentKind kind, std::string const& title, std::string const& folder,
    SidebarSection section)
{
    ListRowFlags flags { .highlighted = ctx.is_active(path), .hovered = ctx.state.is_hovered(path, section) };
    auto content = Row();
    content.push_back(icon_text(document_icon(ctx, path, kind)));
    auto const label = document_label(ctx.settings, ctx.unsaved, path, title, folder);
    content.push_back(container(label_text(label.name, 13)).clip());
    if (auto secondary = secondary_text(label))
        content.push_back(container(std::move(*secondary)).width(kit::Fill).align_x(kit::Alignment::End).clip());
    auto framed = plain_row_frame(std::move(content).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill), flags);
    auto shared = share_path(path);
    return mouse_area(std::move(framed))
        .on_press(publish(SidebarMessage { SidebarMessage::Open { shared } }))
        .on_right_press(publish(SidebarMessage { SidebarMessage::ContextMenu { ContextMenuTarget::Kind::File, shared } }))
        .on_enter(publish(SidebarMessage { SidebarMessage::HoverEnter { shared, section } }))
        .on_exit(publish(SidebarMessage { SidebarMessage::HoverExit { shared, section } }));
}

}

void favorites_section(Elements& out, SidebarContext const& ctx, std::vector<SharedNotebook> const* notebooks)
{
    struct Shown {
        Path const* path;
        DocumentKind kind;
        std::string title;
    };
    std::vector<Shown> shown;
    for (auto const& path : ctx.settings.favorites) {
        DocumentKind kind = kind_by_extension(path);
        std::string const* title = nullptr;
        if (notebooks) {
            auto found = row_kind(*notebooks, path, ctx.is_unsaved(path));
            if (!found.kind)
                continue;
            kind = *found.kind;
            title = found.title;
        }
        shown.push_back({ &path, kind, title ? *title : library::shown_title(path) });
    }
    if (shown.empty())
        return;
    std::vector<DocumentRow> named;
    for (auto const& row : shown)
        named.push_back({ row.title, row.path });
    auto const folders = shared_name_folders(notebooks ? *notebooks : std::vector<SharedNotebook> {}, named);
    auto header = sidebar::row(icon_text(Icon::Favorite), header_text("Favorites"), std::nullopt);
    out.push_back(row_frame(std::move(header), 0, std::nullopt, {}));
    for (std::size_t i = 0; i < shown.size(); ++i)
        out.push_back(document_row(ctx, *shown[i].path, shown[i].kind, shown[i].title, folders[i], SidebarSection::Favorites));
    out.push_back(divider());
}

kit::Element recent_row(SidebarContext const& ctx, SidebarEntry const& entry, std::string const& folder)
{
    return recent_row_titled(ctx, *entry.path, entry.kind, recent_title(entry), folder);
}

kit::Element recent_row_titled(SidebarContext const& ctx, Path const& path, DocumentKind kind, std::string const& title, std::string const& folder)
{
    return document_row(ctx, path, kind, title, folder, SidebarSection::Recent);
}

}
