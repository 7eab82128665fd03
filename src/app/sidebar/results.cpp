// The sidebar while its search field holds text: the matching notebook files, then
// the matching todos.

#include "app/sidebar/rows.hpp"
#include "app/sidebar/search.hpp"
#include "app/sidebar/view_text.hpp"
#include "kit/widget/flex.hpp"

namespace app::sidebar {

kit::Element search_results(SidebarContext const& ctx)
{
    auto text = search_text(ctx.state.query);
    auto tag = tag_filter(text);
    auto files = file_matches(*ctx.library, ctx.todos, text, tag, ctx.settings.sort);
    std::vector<TodoMatch> todos;
    TodoMatcher matcher(ctx.todos, text, tag);
    while (todos.size() < TODO_MATCH_LIMIT) {
        auto match = matcher.next();
        if (!match)
            break;
        todos.push_back(*match);
    }
    Elements rows;
    if (files.empty() && todos.empty()) {
        rows.push_back(muted_text("No matches"));
        return column_of(std::move(rows));
    }
    for (auto const* file : files)
        rows.push_back(tree_file_row(ctx, *file, 0, display_path(ctx.settings, file->path)));
    if (!todos.empty()) {
        rows.push_back(row_frame(sidebar::row(icon_text(Icon::Todos), header_text("Todos"), std::nullopt), 0, std::nullopt, {}));
        for (auto const& match : todos)
            rows.push_back(todo_row(match.file->path, *match.todo, label_text(match.file->name, 11).color(colour(ColorRole::Comment))));
    }
    return column_of(std::move(rows));
}

}
