// A notebook's folder tree: folder rows that fold with an animated height, file rows,
// and under every note with open todos the rows of those todos, all behind indent
// guides of which the one of the active document's folder is lit: the elements of the
// rows the model lists, made from the context as they come into view.

#include "app/sidebar/rows.hpp"
#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;
using todos::TodosMessage;

namespace {

// Uses the same outer padding of 8 and the same guide columns as row_frame, so the lines continue
// straight through from the file rows above. It has no frame style, as the pressable element
// inside brings its own.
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

kit::Element todo_toggle_element(SidebarState const& state, Path const& note, std::size_t open_count, bool folded)
{
    auto form = todo_toggle(state.is_hovered(note, SidebarSection::Tree), folded);
    if (form == TodoToggle::Nothing)
        return space();
    auto toggle = button(glyph_text(folded ? Icon::Collapsed : Icon::Expanded, 12).color(role(ColorRole::Comment)))
                      .padding(0)
                      .style(ui::style::ghost_button)
                      .on_press(publish(SidebarMessage { SidebarMessage::ToggleTodos { share_path(note) } }));
    if (form == TodoToggle::Button)
        return kit::widget::row(std::move(toggle));
    return kit::widget::row(label_text(std::to_string(open_count), 12).color(role(ColorRole::Comment)), std::move(toggle))
        .spacing(4)
        .align_y(kit::Alignment::Center);
}

// The selected flag marks the folder as the target of a drag, not as chosen. The icon and the
// trailing element follow the open flag at once, while the rows below are still moving.
kit::Element folder_row(SidebarContext const& ctx, TreeEntry::Folder const& folder, std::size_t depth, bool open)
{
    ListRowFlags flags {
        .hovered = ctx.state.is_hovered(folder.path, SidebarSection::Tree),
        .selected = is_drop_target(ctx.state, folder.path),
    };
    auto content = sidebar::row(icon_text(open ? Icon::FolderOpen : Icon::Folder), entry_label(ctx.state, folder.path, folder.name),
        folder_trailing_element(ctx.state, folder.path, folder.file_count, open));
    auto framed = row_frame(std::move(content), depth, guide_level_in(ctx.active_folder, folder.path, depth), flags);
    return folder_mouse_area(folder.path, context_menu::ContextMenuTarget::Kind::Folder, std::move(framed));
}

// The notebook's root path stands in for a folder path in the hover, drop and fold handling, so a
// header behaves much like a folder row. It is at depth 0 and has no guides.
kit::Element notebook_header(SidebarContext const& ctx, library::NotebookIndex const& notebook, bool open)
{
    auto const& root = notebook.folder;
    ListRowFlags flags { .hovered = ctx.state.is_hovered(root, SidebarSection::Tree), .selected = is_drop_target(ctx.state, root) };
    auto content = sidebar::row(icon_text(Icon::Notebook), header_text(notebook_name(ctx.settings, root)).wrapping(text::Wrap::None),
        folder_trailing_element(ctx.state, root, notebook_file_count(notebook.tree), open));
    return folder_mouse_area(root, context_menu::ContextMenuTarget::Kind::Notebook, row_frame(std::move(content), 0, std::nullopt, flags));
}

// The row after `row` and the rows inside it, which follow it in its notebook's block.
TreeRow const* next_row(TreeRow const* row)
{
    return row + 1 + (row->kind == TreeRow::Kind::Fold ? row->count : 0);
}

// The rows inside are reached by stepping on from the row's own address, so the argument must be
// the element in the model's contiguous list; a copy would have no rows after it.
kit::Element fold_rows(SidebarContext const& ctx, TreeRow const& row)
{
    float fraction = ctx.state.progress(row.fold_key(), row.flag);
    // Folded away: left out, as no rows at all.
    if (fraction <= 0)
        return space(kit::Shrink, kit::Length(0));
    Elements made;
    // Visits direct children only. A nested fold is one step here and builds its own rows when
    // tree_row comes back to this function.
    for (auto const* i = &row + 1; i < next_row(&row); i = next_row(i))
        made.push_back(tree_row(ctx, *i));
    return unfold(column_of(std::move(made)), fraction);
}

}

// Makes exactly one element per model row. Its laid out height has to agree with tree_row_height,
// so a change to a row's padding or text size here needs the matching change to the heights
// counted there.
kit::Element tree_row(SidebarContext const& ctx, TreeRow const& row)
{
    switch (row.kind) {
    case TreeRow::Kind::Gap:
        return space(kit::Shrink, kit::Length(NOTEBOOK_GAP));
    case TreeRow::Kind::Notebook:
        return notebook_header(ctx, *row.notebook, row.flag);
    case TreeRow::Kind::NoNotes:
        return muted_text("No notes yet");
    case TreeRow::Kind::Folder:
        return folder_row(ctx, *row.folder, row.depth, row.flag);
    case TreeRow::Kind::File:
        if (row.count == 0)
            return tree_file_row(ctx, *row.file, row.depth, unsaved_mark(ctx, row.file->path, std::nullopt));
        return tree_file_row(ctx, *row.file, row.depth, unsaved_mark(ctx, row.file->path, todo_toggle_element(ctx.state, row.file->path, row.count, row.flag)));
    case TreeRow::Kind::Todo:
        return note_todo_row(row.file->path, row.depth, guide_level_in(ctx.active_folder, row.file->path, row.depth), *row.todo);
    case TreeRow::Kind::ShowAll:
        return show_all_row(row.file->path, row.depth, guide_level_in(ctx.active_folder, row.file->path, row.depth), row.flag, row.count);
    case TreeRow::Kind::Fold:
        return fold_rows(ctx, row);
    }
    return space();
}

// Takes any kind of row, and like fold_rows needs the element in the model's list, since it walks
// the rows behind it. Nested folds are scaled first and then again by the outer one: if rows were
// 20 high, two rows plus a half open fold of two would give 60, and 30 with the outer fold half
// open as well.
float tree_row_height(SidebarState const& state, TreeRow const& fold)
{
    if (fold.kind != TreeRow::Kind::Fold)
        return row_height(fold.kind);
    float inside = 0;
    for (auto const* i = &fold + 1; i < next_row(&fold); i = next_row(i))
        inside += tree_row_height(state, *i);
    // The clamp matches the drawing, which leaves a fold out at 0 or below and shows it whole from
    // 1 up.
    return inside * std::clamp(state.progress(fold.fold_key(), fold.flag), 0.0f, 1.0f);
}

// Serves notebook headers as well as folders. Hovering, the open state and the file count together
// decide between an empty space, the count and an arrow for the current state.
kit::Element folder_trailing_element(SidebarState const& state, Path const& folder, unsigned file_count, bool open)
{
    auto comment = role(ColorRole::Comment);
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

kit::Element folder_mouse_area(Path const& folder, context_menu::ContextMenuTarget::Kind target, kit::Element row)
{
    auto path = share_path(folder);
    // A folder row is pressed as a file row is, so it can be dragged into another
    // folder; its click folds it on the release. A notebook's header folds at once.
    auto press = target == context_menu::ContextMenuTarget::Kind::Folder ? SidebarMessage { SidebarMessage::Press { path } } : SidebarMessage { SidebarMessage::ToggleFold { path } };
    // Both kinds report the release as one on a folder, so a dragged row can also be let go over a
    // notebook's header. The context menu message carries the target, which tells the two apart.
    return mouse_area(std::move(row))
        .on_press(publish(std::move(press)))
        .on_release(publish(SidebarMessage { SidebarMessage::ReleaseOnFolder { path } }))
        .on_right_press(publish(SidebarMessage { SidebarMessage::ContextMenu { target, path } }))
        .on_enter(publish(SidebarMessage { SidebarMessage::HoverEnter { path, SidebarSection::Tree } }))
        .on_exit(publish(SidebarMessage { SidebarMessage::HoverExit { path, SidebarSection::Tree } }));
}

}
