// The rows of the sidebar's Todos and Tags sections, and the todo checkbox that the
// tree's todo rows share.

#include "app/sidebar/rows.hpp"
#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "tags/tags.hpp"
#include "ui/check.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"

#include <fmt/format.h>

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;
using todos::TodosMessage;

kit::Element todo_checkbox(Path const& note, Todo const& todo, float size)
{
    auto toggle = publish(TodosMessage { TodosMessage::SetChecked { note, todo.mark, todo.index, !todo.checked } });
    return Check(indexes::todo_check_key(note, todo.index), size, todo.checked, std::move(toggle));
}

kit::Element todo_row(Path const& note, Todo const& todo, std::optional<kit::Element> trailing)
{
    auto content = sidebar::row(todo_checkbox(note, todo, 15), label_text(todo.text, 13), std::move(trailing));
    bool checked = todo.checked;
    return button(std::move(content))
        .width(kit::Fill)
        .padding({ 4, 8, 4, 8 })
        .style([checked](kit::Theme const&, ButtonStatus status) { return todo_row_button_style(checked, status); })
        .on_press(publish(TodosMessage { TodosMessage::OpenNote { note, todo.index } }));
}

// Draws the groups in order, including those that are leaving, which stay in the list while their
// tween folds them. Headers and rows fold separately, each by its own tween value: at 0.4 a header
// is drawn two fifths open while its rows may stand elsewhere.
void todos_section(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<TodoGroup> const& groups, indexes::TodoIndex const& index,
    Elements& out)
{
    bool any_staying = false;
    // Parallel to the groups, so both are read with the same index; an empty string means the
    // title is shown without a folder.
    auto const folders = group_folders(notebooks, groups, index);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto const& group = groups[i];
        kit::Element title = label_text(group.title, 11);
        if (!folders[i].empty())
            title = kit::widget::row(std::move(title), folder_text(folders[i])).spacing(8).align_y(kit::Alignment::Center).width(kit::Fill);
        auto header = button(std::move(title))
                          .padding({ 6, 8, 2, 30 })
                          .style(link_button_style)
                          .on_press(publish(TodosMessage { TodosMessage::OpenNote { group.path, std::nullopt } }));
        out.push_back(unfold(std::move(header), group.tween.value));
        for (auto const& row : group.rows)
            out.push_back(unfold(todo_row(group.path, row.todo, std::nullopt), row.tween.value));
        // This button has no tween, so it is left out as soon as its group starts leaving instead
        // of standing at full height under a folding group.
        if (group.more > 0 && !group.leaving) {
            out.push_back(button(label_text(fmt::format("{} more", group.more), 12))
                              .padding({ 2, 8, 4, 30 })
                              .style(link_button_style)
                              .on_press(publish(TodosMessage { TodosMessage::ShowTodos {} })));
        }
        any_staying = any_staying || !group.leaving;
    }
    // Leaving groups don't count, so the caption appears as soon as the last staying group is
    // gone, below any that are still folding.
    if (!any_staying)
        out.push_back(muted_text("All done"));
}

void tags_section(std::vector<std::string> const& tags, std::unordered_map<std::string, std::size_t> const& counts,
    std::optional<std::string> const& selected, Elements& out)
{
    // The list stays flat and nesting is only indentation. For "home/garden/roses" there are two
    // slashes, so the name shown is "roses" and the left padding is 30 + 12 * 2 = 54. A parent
    // gets a row only if it is itself in the list.
    for (auto const& tag : tags) {
        auto depth = static_cast<float>(std::count(tag.begin(), tag.end(), '/'));
        auto slash = tag.rfind('/');
        auto name = slash == std::string::npos ? tag : tag.substr(slash + 1);
        // Counts are stored under the tag's key, not its spelling, so the lookup has to convert
        // first. A tag without an entry shows 0.
        auto found = counts.find(::tags::tag_key(tag));
        auto count = found == counts.end() ? 0 : found->second;
        auto content = kit::widget::row(label_text(tags::shown_tag(name), 13), horizontal_space(),
            label_text(std::to_string(count), 12).color(role(ColorRole::Comment)))
                           .align_y(kit::Alignment::Center)
                           .width(kit::Fill);
        // Compared by key as well, so a selection spelled differently still lights the row when
        // both give the same key.
        bool active = selected && ::tags::tag_key(*selected) == ::tags::tag_key(tag);
        out.push_back(button(std::move(content))
                          .width(kit::Fill)
                          .padding({ 4, 8, 4, 30 + 12 * depth })
                          .style([active](kit::Theme const&, ButtonStatus status) { return active_row_button_style(active, status); })
                          .on_press(publish(TodosMessage { TodosMessage::ShowTag { tag } })));
    }
}

}
