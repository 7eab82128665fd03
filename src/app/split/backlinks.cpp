#include "app/split/split.hpp"
#include "app/indexes/todo_index.hpp"
#include "note/view/note_view.hpp"
#include "unicode/case.hpp"

#include <algorithm>

namespace app::split {

std::vector<note::view::Backlink> backlinks_for(TodoIndex const& index, std::filesystem::path const& note)
{
    using note::view::Backlink;
    std::vector<Backlink> out;
    // Links by name resolve to files of the notebooks only: a note outside every
    // notebook has none, whatever its namesakes there have.
    bool const listed = std::any_of(index.built.notebooks.begin(), index.built.notebooks.end(),
        [&](SharedNotebook const& notebook) { return base::paths::starts_with(note, notebook->folder); });
    if (!listed)
        return out;
    for (auto const& link : index.backlinks_to(unicode::to_lower(note.stem().string()))) {
        Backlink row;
        row.kind = link.from_node ? Backlink::Kind::MapNode : Backlink::Kind::Note;
        row.node = link.node_key;
        row.path = link.source.string();
        out.push_back(std::move(row));
    }
    return out;
}

}
