#pragma once

// The view of one tag: its parent and child tags, then each note with the lines and
// the todos that carry it.

#include "app/indexes/todo_index.hpp"
#include "kit/element.hpp"
#include "library/tagged_lines.hpp"
#include "settings/settings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {
struct PaneView;
}

namespace app::tags {

// One note of the view: its tagged lines and its todos that carry the tag.
struct TagEntry {
    library::Path path;
    std::string title;
    std::vector<library::search::TaggedLine> const* lines { nullptr };
    std::vector<library::todos::Todo const*> todos;
};

// The notes of the tagged lines and of the todos tagged with the tag or a tag under
// it, ordered by lower-cased title.
std::vector<TagEntry> entries(std::vector<library::search::TaggedFile> const& files, indexes::TodoIndex const& index, std::string_view tag);

// The text before the tag's last "/"; none for a top-level tag.
std::optional<std::string> parent_tag(std::string_view tag);
// The known tags one level under the tag, each once whatever its ASCII letter case.
std::vector<std::string> child_tags(std::string_view tag, std::vector<std::string> const& known);
// "Nothing is tagged #{} yet", "1 note" or "{} notes".
std::string subtitle(std::string_view tag, std::size_t notes);

kit::Element view(PaneView const& view, indexes::TodoIndex const& index, std::vector<settings::Notebook> const& notebooks);

}
