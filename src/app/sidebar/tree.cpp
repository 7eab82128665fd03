// A notebook's folder tree: folder rows that fold with an animated height, file rows,
// and under every note with open todos the rows of those todos, all behind indent
// guides of which the one of the active document's folder is lit.

#include "app/sidebar/rows.hpp"
#include "app/sidebar/styles.hpp"
#include "app/sidebar/view_text.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"

#include <fmt/format.h>

namespace app::sidebar {

using namespace kit::widget;
using todos::TodosMessage;

namespace {

using Context = std::shared_ptr<SidebarContext const>;

void folder_rows(std::vector<TreeEntry> const& entries, std::size_t depth, Context const& ctx, LazyRows& out);

kit::Element guided_row(kit::Element element, std::size_t columns, std::optional<std::size_t> level)
{
    auto guided = Row();
    for (std::size_t i = 0; i < columns; ++i)
        guided.push_back(indent_guide(level == i));
    guided.push_back(std::move(element));
    return container(std::move(guided).width(kit::Fill)).width(kit::Fill).padding({ 0, 8, 0, 8 });
}

kit::Element note_todo_row(Path const& note, std::size_t depth, std::optional<std::size_t> level, Todo const& todo)
{
    bool checked = todo.checked;
    // One line, so the row has the height the tree counts for it.
    auto content = sidebar::row(todo_checkbox(note, todo, 15), label_text(todo.text, 12).wrapping(text::Wrap::None), std::nullopt);
    auto pressable = button(std::move(content))
                         .width(kit::Fill)
                         .padding({ 3, 0, 3, 0 })
                         .style([checked](kit::Theme const&, ButtonStatus status) { return todo_text_button_style(checked, status); })
                         .on_press(publish(TodosMessage { TodosMessage::OpenNote { note, todo.index } }));
    return guided_row(std::move(pressable), depth + 1, level);
}

kit::Element show_all_row(Path const& note, std::size_t depth, std::optional<std::size_t> level, bool all, std::size_t open)
{
    auto text = all ? std::string("Show less") : fmt::format("Show all {}", open);
    auto toggle = button(label_text(std::move(text), 12))
                      .padding({ 2, 8, 4, 22 })
                      .style(link_button_style)
                      .on_press(publish(SidebarMessage { SidebarMessage::ToggleShowAll { share_path(note) } }));
    return guided_row(std::move(toggle), depth + 1, level);
}

void note_todo_rows(Context const& ctx, Path const& note, std::vector<Todo const*> const& open, std::size_t depth, LazyRows& out)
{
    auto level = guide_level_in(ctx->active_folder, note, depth);
    auto todo_row = [&](Todo const* todo) {
        return LazyRow { TREE_TODO_ROW_HEIGHT, [note = &note, depth, level, todo] { return note_todo_row(*note, depth, level, *todo); } };
    };
    for (std::size_t i = 0; i < open.size() && i < TODOS_SHOWN; ++i)
        out.push_back(todo_row(open[i]));
    bool all = ctx->state.show_all.contains(note);
    add_folding(out, ctx->state.progress(FoldKey::show_all(note), all), [&](LazyRows& rows) {
        for (std::size_t i = TODOS_SHOWN; i < open.size(); ++i)
            rows.push_back(todo_row(open[i]));
    });
    if (open.size() <= TODOS_SHOWN)
        return;
    out.push_back({ TREE_TODO_ROW_HEIGHT, [note = &note, depth, level, all, count = open.size()] { return show_all_row(*note, depth, level, all, count); } });
}

kit::Element todo_toggle_element(SidebarState const& state, Path const& note, std::size_t open_count, bool folded)
{
    auto form = todo_toggle(state.is_hovered(note, SidebarSection::Tree), folded);
    if (form == TodoToggle::Nothing)
        return space();
    auto toggle = button(glyph_text(folded ? Icon::Collapsed : Icon::Expanded, 12).color(colour(ColorRole::Comment)))
                      .padding(0)
                      .style(style::ghost_button)
                      .on_press(publish(SidebarMessage { SidebarMessage::ToggleTodos { share_path(note) } }));
    if (form == TodoToggle::Button)
        return kit::widget::row(std::move(toggle));
    return kit::widget::row(label_text(std::to_string(open_count), 12).color(colour(ColorRole::Comment)), std::move(toggle))
        .spacing(4)
        .align_y(kit::Alignment::Center);
}

void file_block(FileEntry const& file, std::size_t depth, Context const& ctx, LazyRows& out)
{
    std::vector<Todo const*> open;
    if (file.kind == DocumentKind::Note)
        open = open_todos(ctx->todos, file.path);
    bool renaming = ctx->state.is_renaming(file.path);
    if (open.empty()) {
        out.push_back({ ROW_HEIGHT, [ctx, file = &file, depth] { return tree_file_row(*ctx, *file, depth, std::nullopt); }, renaming });
        return;
    }
    bool folded = ctx->settings.folded.contains(file.path);
    out.push_back({ ROW_HEIGHT, [ctx, file = &file, depth, count = open.size(), folded] {
                       return tree_file_row(*ctx, *file, depth, todo_toggle_element(ctx->state, file->path, count, folded));
                   },
        renaming });
    add_folding(out, ctx->state.progress(FoldKey::entry(file.path), !folded),
        [&](LazyRows& rows) { note_todo_rows(ctx, file.path, open, depth, rows); });
}

kit::Element folder_row(SidebarContext const& ctx, TreeEntry::Folder const& folder, std::size_t depth, bool open)
{
    ListRowFlags flags {
        .hovered = ctx.state.is_hovered(folder.path, SidebarSection::Tree),
        .selected = is_drop_target(ctx.state, folder.path),
    };
    auto content = sidebar::row(icon_text(open ? Icon::FolderOpen : Icon::Folder), entry_label(ctx.state, folder.path, folder.name),
        folder_trailing_element(ctx.state, folder.path, folder.file_count, open));
    auto framed = row_frame(std::move(content), depth, guide_level_in(ctx.active_folder, folder.path, depth), flags);
    return folder_mouse_area(folder.path, ContextMenuTarget::Kind::Folder, std::move(framed));
}

void folder_block(TreeEntry::Folder const& folder, std::size_t depth, Context const& ctx, LazyRows& out)
{
    bool open = !ctx->settings.folded.contains(folder.path);
    out.push_back({ ROW_HEIGHT, [ctx, folder = &folder, depth, open] { return folder_row(*ctx, *folder, depth, open); }, ctx->state.is_renaming(folder.path) });
    add_folding(out, ctx->state.progress(FoldKey::entry(folder.path), open),
        [&](LazyRows& rows) { folder_rows(folder.children, depth + 1, ctx, rows); });
}

void folder_rows(std::vector<TreeEntry> const& entries, std::size_t depth, Context const& ctx, LazyRows& out)
{
    for (auto const& entry : entries) {
        if (auto const* folder = entry.folder())
            folder_block(*folder, depth, ctx, out);
        else
            file_block(*entry.file(), depth, ctx, out);
    }
}

}

void notebook_tree(std::vector<TreeEntry> const& entries, Context const& ctx, LazyRows& out)
{
    if (entries.empty()) {
        out.push_back({ CAPTION_HEIGHT, [] { return muted_text("No notes yet"); } });
        return;
    }
    // At the top of a notebook folders come first; inside a folder the stored order holds.
    for (auto const& entry : entries) {
        if (auto const* folder = entry.folder())
            folder_block(*folder, 1, ctx, out);
    }
    for (auto const& entry : entries) {
        if (auto const* file = entry.file())
            file_block(*file, 1, ctx, out);
    }
}

kit::Element folder_trailing_element(SidebarState const& state, Path const& folder, unsigned file_count, bool open)
{
    auto comment = colour(ColorRole::Comment);
    switch (folder_trailing(state.is_hovered(folder, SidebarSection::Tree), open, file_count)) {
    case FolderTrailing::Nothing:
        return space();
    case FolderTrailing::FileCount:
        return label_text(std::to_string(file_count), 12).color(comment);
    case FolderTrailing::DisclosureOpen:
        return glyph_text(Icon::Expanded, 12).color(comment);
    case FolderTrailing::DisclosureClosed:
        return glyph_text(Icon::Collapsed, 12).color(comment);
    }
    return space();
}

kit::Element folder_mouse_area(Path const& folder, ContextMenuTarget::Kind target, kit::Element row)
{
    auto path = share_path(folder);
    return mouse_area(std::move(row))
        .on_press(publish(SidebarMessage { SidebarMessage::ToggleFold { path } }))
        .on_release(publish(SidebarMessage { SidebarMessage::ReleaseOnFolder { path } }))
        .on_right_press(publish(SidebarMessage { SidebarMessage::ContextMenu { target, path } }))
        .on_enter(publish(SidebarMessage { SidebarMessage::HoverEnter { path, SidebarSection::Tree } }))
        .on_exit(publish(SidebarMessage { SidebarMessage::HoverExit { path, SidebarSection::Tree } }));
}

}
