#pragma once

// The row kit of the sidebar and the builders of its sections: pure view functions
// that read the context and return elements.

#include "app/sidebar/model/context.hpp"
#include "app/sidebar/model/document_label.hpp"
#include "ui/icons.hpp"
#include "kit/element.hpp"
#include "ui/style.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::sidebar {

using Elements = std::vector<kit::Element>;
using ui::style::ListRowFlags;

// Row kit.
kit::Element muted_text(std::string text);
kit::Element icon_text(Icon icon);
// The folder that tells a row apart from another of its name, at the row's end; one too
// long for the row loses its end to "…", so its first names stay in view.
kit::Element folder_text(std::string text);
kit::Element row(kit::Element icon, kit::Element label, std::optional<kit::Element> trailing);
kit::Element row_frame(kit::Element content, std::size_t depth, std::optional<std::size_t> highlight, ListRowFlags flags);
kit::Element plain_row_frame(kit::Element content, ListRowFlags flags);
kit::Element indent_guide(bool highlighted);
// Also wraps a single row or header that folds on its own.
kit::Element unfold(kit::Element column, float progress);
kit::Element divider();
kit::Element reveal(kit::Element row, float position, float fraction);
kit::Element column_of(Elements rows);

// Rows drawn as they are when open, folding through the unfold wrapper while the
// fraction lies between 0 and 1, and neither built nor drawn when folded.
template<typename Build>
void add_folding(Elements& out, float fraction, Build build)
{
    if (fraction >= 1) {
        build(out);
    } else if (fraction > 0) {
        Elements rows;
        build(rows);
        out.push_back(unfold(column_of(std::move(rows)), fraction));
    }
}
kit::Element tree_file_row(SidebarContext const& ctx, FileEntry const& entry, std::size_t depth, std::optional<kit::Element> trailing);
// The icon of a document: a board, else its kind.
Icon document_icon(SidebarContext const& ctx, Path const& path, DocumentKind kind);

// Row label and rename field.
kit::Element entry_label(SidebarState const& state, Path const& path, std::string const& name);
std::optional<kit::Element> unsaved_mark(SidebarContext const& ctx, Path const& path, std::optional<kit::Element> element);
// A document row's secondary text with the dot of unsaved changes just before it; none
// without either.
std::optional<kit::Element> secondary_text(DocumentLabel const& label);
kit::AnyMessage on_rename_input(std::string text);

// Favorites and Recent.
void favorites_section(Elements& out, SidebarContext const& ctx, std::vector<indexes::SharedNotebook> const* notebooks);
// A row of the Recent list, with its label (`recent_labels`).
kit::Element recent_row(SidebarContext const& ctx, Path const& path, DocumentKind kind, DocumentLabel const& label);

// Todos and Tags.
kit::Element todo_checkbox(Path const& note, Todo const& todo, float size);
kit::Element todo_row(Path const& note, Todo const& todo, std::optional<kit::Element> trailing);
void todos_section(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<TodoGroup> const& groups, indexes::TodoIndex const& index,
    Elements& out);
void tags_section(std::vector<std::string> const& tags, std::unordered_map<std::string, std::size_t> const& counts,
    std::optional<std::string> const& selected, Elements& out);

// The notebook trees: the element of a row of the model, and the height it lays out to
// (a fold's at its fraction as `state` has it).
kit::Element tree_row(SidebarContext const& ctx, TreeRow const& row);
float tree_row_height(SidebarState const& state, TreeRow const& row);
kit::Element folder_trailing_element(SidebarState const& state, Path const& folder, unsigned file_count, bool open);
// The messages of a folder row; `target` names the kind its context menu is for.
kit::Element folder_mouse_area(Path const& folder, context_menu::ContextMenuTarget::Kind target, kit::Element row);

// The search results.
kit::Element search_results(SidebarContext const& ctx, TreeModel const& model);

}
