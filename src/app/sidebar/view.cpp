// The sidebar's column: its sections with their headers and folds, the moving Recent
// list and one block per open notebook.

#include "app/sidebar/view.hpp"

#include "app/sidebar/rows.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "command/command.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/lazy_column.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;
using todos::TodosMessage;

namespace {

kit::Element disclosure(bool open, float size)
{
    return glyph_text(open ? Icon::Expanded : Icon::Collapsed, size);
}

void todos_block(SidebarContext const& ctx, Elements& out)
{
    if (ctx.todos.notes_with_todos.empty())
        return;
    bool open = !ctx.settings.todos_folded;
    auto count = open_todo_count(ctx.todos);
    // The section hangs on notes_with_todos, not on this number, so the count can be 0 while the
    // header shows; an empty space then stands in for the "0".
    auto counted = count == 0 ? kit::Element(space()) : kit::Element(label_text(std::to_string(count), 12).color(role(ColorRole::Comment)));
    auto toggle = button(disclosure(open, 12))
                      .padding(2)
                      .style(ui::style::ghost_button)
                      .on_press(publish(TodosMessage { TodosMessage::ToggleTodosSection {} }));
    auto trailing = kit::widget::row(std::move(counted), std::move(toggle)).spacing(4).align_y(kit::Alignment::Center);
    // The style closure takes a copy of this flag, so it does not depend on the context outliving
    // the button.
    bool selected = ctx.shows_todos;
    out.push_back(button(sidebar::row(icon_text(Icon::Todos), header_text("Todos"), std::move(trailing)))
                      .width(kit::Fill)
                      .padding({ 4, 8, 4, 8 })
                      .style([selected](kit::Theme const&, ButtonStatus status) { return active_row_button_style(selected, status); })
                      .on_press(publish(TodosMessage { TodosMessage::ShowTodos {} })));
    add_folding(out, ctx.state.progress(FoldKey::todos(), open), [&](Elements& rows) { todos_section(ctx.library->notebooks, ctx.todo_groups, ctx.todos, rows); });
    out.push_back(divider());
}

void tags_block(SidebarContext const& ctx, Elements& out)
{
    if (ctx.todos.tags->empty())
        return;
    bool open = !ctx.settings.tags_folded;
    auto hash = container(header_text("#", 14).color(role(ColorRole::B3))).width(kit::Length(14));
    out.push_back(button(sidebar::row(std::move(hash), header_text("Tags"), disclosure(open, 12)))
                      .width(kit::Fill)
                      .padding({ 4, 8, 4, 8 })
                      .style(hover_row_button_style)
                      .on_press(publish(TodosMessage { TodosMessage::ToggleTagsSection {} })));
    add_folding(out, ctx.state.progress(FoldKey::tags(), open),
        [&](Elements& rows) { tags_section(tag_paths(*ctx.todos.tags), ctx.todos.tag_counts, ctx.shown_tag, rows); });
    out.push_back(divider());
}

// Draws one frame of the change from the old list to the new one. Rows that left stay at their old
// places and go from 1 to 0, rows in both lists slide, and new rows come up from 0 to 1 at their
// final place. Labels are matched by index, so labels must come from this same model and
// ctx.recent.
kit::Element recent_rows_moving(SidebarContext const& ctx, SidebarModel const& model, RecentLabels const& labels)
{
    auto const& list = ctx.recent;
    float progress = list.progress;
    auto layer = Stack();
    for (std::size_t i = 0; i < list.leaving.size(); ++i) {
        auto const& leaving = list.leaving[i];
        layer.push_back(reveal(recent_row(ctx, leaving.row.path, leaving.row.kind, labels.leaving[i]), leaving.position, 1 - progress));
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
        auto index = static_cast<float>(i);
        auto row = recent_row(ctx, *model[i].path, model[i].kind, labels.shown[i]);
        // A kept row slides in a straight line: from place 3 to place 0 at progress 0.25 it lies
        // at 3 + (0 - 3) * 0.25 = 2.25.
        if (auto previous = list.previous_position(*model[i].path))
            layer.push_back(reveal(std::move(row), *previous + (index - *previous) * progress, 1));
        else
            layer.push_back(reveal(std::move(row), index, progress));
    }
    // The height moves along with the rows, so the sections below don't jump when the list ends:
    // from 3 rows to 5 at progress 0.5 it is 4 rows high. Rows that lie beyond that height for the
    // moment are cut by the clip.
    float n = list.previous_count;
    auto c = static_cast<float>(model.size());
    return container(std::move(layer).width(kit::Fill).height(kit::Fill))
        .width(kit::Fill)
        .height(kit::Length(ROW_HEIGHT * (n + (c - n) * progress)))
        .clip();
}

void recent_block(SidebarContext const& ctx, Elements& out)
{
    auto model = build_model(ctx.settings, *ctx.library, ctx.unsaved);
    // An emptied list is still drawn while it animates; leaving at once would make its last rows
    // vanish instead of fading.
    if (model.empty() && !ctx.recent.animating())
        return;
    std::optional<kit::Element> clear;
    // The button exists just while the pointer is over the header: the mouse area below reports
    // enter and exit, and a later view pass reads the flag here.
    if (ctx.state.recent_hovered) {
        clear = button(label_text("Clear", 12))
                    .padding({ 0, 4, 0, 4 })
                    .style(ui::style::ghost_button)
                    .on_press(kit::AnyMessage(::command::Command::of(::command::Kind::ClearRecent)));
    }
    auto header = row_frame(sidebar::row(icon_text(Icon::Recent), header_text("Recent"), std::move(clear)), 0, std::nullopt, {});
    out.push_back(mouse_area(std::move(header))
                      .on_enter(publish(SidebarMessage { SidebarMessage::RecentHover { true } }))
                      .on_exit(publish(SidebarMessage { SidebarMessage::RecentHover { false } })));
    auto const labels = recent_labels(ctx.settings, ctx.library->notebooks, ctx.unsaved, model, ctx.recent);
    if (ctx.recent.animating()) {
        out.push_back(recent_rows_moving(ctx, model, labels));
    } else {
        for (std::size_t i = 0; i < model.size(); ++i)
            out.push_back(recent_row(ctx, *model[i].path, model[i].kind, labels.shown[i]));
    }
    out.push_back(divider());
}

// The sections above, then the notebooks' rows, made as they come into view: a notebook
// of thousands of files costs only the rows near the visible part.
kit::Element sections_and_notebooks(Elements head, SidebarContext const& ctx, std::shared_ptr<TreeModel const> model)
{
    // One height per top row, in the order of model->top, because the builder below finds its row
    // by the same index. The column thus knows the full length without making the rows.
    std::vector<float> heights;
    heights.reserve(model->top.size());
    for (auto row : model->top)
        heights.push_back(tree_row_height(ctx.state, *row));
    // The rows are made after this returns, from a copy of the context.
    auto kept = std::make_shared<SidebarContext const>(ctx);
    auto build = [ctx = std::move(kept), model](std::size_t i) { return tree_row(*ctx, *model->top[i]); };
    auto const row = model->kept;
    return LazyColumn(column_of(std::move(head)), std::move(heights), std::move(build)).keep(row);
}

}

// Three forms, tried in order: without a library just the favorites and a waiting line, with a
// search text just its results, and otherwise the sections followed by the notebooks.
kit::Element view(SidebarContext const& ctx)
{
    Elements out;
    // The text goes by the settings, not the library: notebooks that are configured but not there
    // yet read as "Loading…", and "No notebooks" appears when none is configured.
    auto const waiting = [&] { return muted_text(ctx.settings.notebooks.empty() ? "No notebooks" : "Loading…"); };
    if (!ctx.library) {
        favorites_section(out, ctx, nullptr);
        out.push_back(waiting());
        return column_of(std::move(out));
    }
    // When the context brings no rows, they are worked out for this pass alone; the context is
    // const and keeps its empty pointer.
    auto model = ctx.rows;
    if (!model)
        refresh(model, *ctx.library, ctx.todos, ctx.settings, ctx.state);
    if (!model->search.empty())
        return search_results(ctx, *model);
    todos_block(ctx, out);
    tags_block(ctx, out);
    favorites_section(out, ctx, &ctx.library->notebooks);
    recent_block(ctx, out);
    // The sections gathered so far still show here, with the waiting line in place of the
    // notebooks' rows.
    if (ctx.library->notebooks.empty()) {
        out.push_back(waiting());
        return column_of(std::move(out));
    }
    return sections_and_notebooks(std::move(out), ctx, std::move(model));
}

}
