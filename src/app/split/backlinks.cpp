#include "app/split/split.hpp"
#include "app/indexes/todo_index.hpp"
#include "note/view/note_view.hpp"
#include "unicode/case.hpp"

namespace app::split {

std::vector<note::view::Backlink> backlinks_for(TodoIndex const& index, std::filesystem::path const& note)
{
    using note::view::Backlink;
    std::vector<Backlink> out;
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
