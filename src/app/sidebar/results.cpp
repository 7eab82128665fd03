// The sidebar while its search field holds text: the matching notebook files, then
// the matching todos.

#include "app/sidebar/rows.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "kit/widget/flex.hpp"

namespace app::sidebar {

using namespace view_parts;

kit::Element search_results(SidebarContext const& ctx, TreeModel const& model)
{
    auto const& files = model.file_matches;
    auto const& todos = model.todo_matches;
    Elements rows;
    if (files.empty() && todos.empty()) {
        rows.push_back(muted_text("No matches"));
        return column_of(std::move(rows));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A row of a shared name shows its folder, so that its note can be told apart.
        auto const& folder = i < model.match_folders.size() ? model.match_folders[i] : std::string();
        rows.push_back(tree_file_row(ctx, *files[i], 0, secondary_text(document_label(ctx.settings, ctx.unsaved, files[i]->path, files[i]->name, folder))));
    }
    if (!todos.empty()) {
        rows.push_back(row_frame(sidebar::row(icon_text(Icon::Todos), header_text("Todos"), std::nullopt), 0, std::nullopt, {}));
        for (auto const& match : todos) {
            kit::Element note = label_text(match.title, 11).color(role(ColorRole::Comment));
            if (!match.folder.empty())
                note = kit::widget::row(std::move(note), folder_text(match.folder)).spacing(6).align_y(kit::Alignment::Center).width(kit::Fill);
            rows.push_back(todo_row(match.note, *match.todo, std::move(note)));
        }
    }
    return column_of(std::move(rows));
}

}
