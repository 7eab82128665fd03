#include "app/split/split.hpp"
#include "app/indexes/todo_index.hpp"
#include "note/view/note_view.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "library/link_keys.hpp"

#include <algorithm>

namespace app::split {

std::vector<note::view::Backlink> backlinks_for(indexes::TodoIndex const& index, std::filesystem::path const& note)
{
    using note::view::Backlink;
    std::vector<Backlink> out;
    // Links by name resolve to files of the notebooks only: a note outside every
    // notebook has none, whatever its namesakes there have.
    bool const listed = std::any_of(index.built.notebooks.begin(), index.built.notebooks.end(),
        [&](indexes::SharedNotebook const& notebook) { return base::paths::starts_with(note, notebook->folder); });
    if (!listed)
        return out;
    // Links by the note's name alone, then those that also name its folders; each one
    // only when it leads here, as opening it would (a node's link to notes only).
    for (auto const& key : library::link_keys::of_file(note)) {
        for (auto const& link : index.backlinks_to(key)) {
            auto const* target = index.resolver.resolve(link.source, key, link.from_node ? library::LinkTargets::NotesOnly : library::LinkTargets::AnyDocument);
            if (!target || !base::paths::same(target->path, note))
                continue;
            Backlink row;
            row.kind = link.from_node ? Backlink::Kind::MapNode : Backlink::Kind::Note;
            row.node = link.node_key;
            row.path = link.source;
            bool const seen = std::any_of(out.begin(), out.end(), [&](Backlink const& b) { return b.kind == row.kind && b.node == row.node && b.path == row.path; });
            if (!seen)
                out.push_back(std::move(row));
        }
    }
    // Rows of one name show their folders.
    std::vector<std::string> names;
    std::vector<Path> paths;
    for (auto const& row : out) {
        names.push_back(note::view::backlink_name(row.path));
        paths.emplace_back(row.path);
    }
    std::vector<sidebar::DocumentRow> named;
    for (std::size_t i = 0; i < out.size(); ++i)
        named.push_back({ names[i], &paths[i] });
    auto folders = sidebar::shared_name_folders(index.built.notebooks, named);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].folder = std::move(folders[i]);
    return out;
}

}
