// The label of a file or folder row, which turns into the rename field while that
// entry is renamed, the dot of unsaved changes, and a document row's secondary text.

#include "app/sidebar/rows.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text_input.hpp"
#include "ui/unsaved_dot.hpp"

namespace app::sidebar {

using namespace view_parts;

using namespace kit::widget;

kit::AnyMessage on_rename_input(std::string text)
{
    return publish(SidebarMessage { SidebarMessage::RenameText { std::move(text) } });
}

kit::Element entry_label(SidebarState const& state, Path const& path, std::string const& name)
{
    // One line, so a tree row has the height the tree counts for it; a long name is cut
    // with "…", as every cut label is.
    if (!state.is_renaming(path))
        return label_text(name, 13).wrapping(text::Wrap::None).elide();
    auto const& rename = *state.rename;
    // The value is the edited text, so the edit survives every rebuilt view.
    return text_input("", rename.text)
        .id_maybe(rename.field)
        .size(13)
        .line_height(text::LineHeight::relative(1.3f))
        .padding({ 0, 4, 0, 4 })
        .width(kit::Fill)
        .style(ui::style::text_input)
        .on_input(on_rename_input)
        .on_submit(publish(SidebarMessage { SidebarMessage::RenameSubmit {} }));
}

std::optional<kit::Element> unsaved_mark(SidebarContext const& ctx, Path const& path, std::optional<kit::Element> element)
{
    if (!ctx.is_unsaved(path))
        return element;
    auto marked = Row();
    marked.push_back(ui::unsaved_dot());
    if (element)
        marked.push_back(std::move(*element));
    return std::move(marked).spacing(6).align_y(kit::Alignment::Center);
}

std::optional<kit::Element> secondary_text(DocumentLabel const& label)
{
    if (label.secondary.empty() && !label.unsaved)
        return std::nullopt;
    // The row fills the box and its text shrinks to its words, so the dot stands just
    // before the words wherever the box aligns them, and a long text is cut.
    auto marked = Row();
    marked.push_back(space(kit::Fill, kit::Length(0)));
    if (label.unsaved)
        marked.push_back(ui::unsaved_dot());
    if (!label.secondary.empty()) {
        auto words = label_text(label.secondary, 11).color(role(ColorRole::Comment)).wrapping(text::Wrap::None).align_x(text::Align::Right);
        marked.push_back(label.from_start ? kit::Element(std::move(words).elide()) : kit::Element(std::move(words)));
    }
    return std::move(marked).spacing(6).align_y(kit::Alignment::Center).width(kit::Fill);
}

}
