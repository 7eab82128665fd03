#include "library/linked_note.hpp"

#include "tags/note_link.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"

#include <algorithm>

namespace library {

namespace {

// The parts of a link text between "/" and "\", empty ones left out.
std::vector<std::string_view> link_components(std::string_view text)
{
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        auto end = text.find_first_of("/\\");
        auto part = text.substr(0, end);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

std::vector<std::string> path_components(Path const& path)
{
    std::vector<std::string> parts;
    for (auto const& part : path)
        parts.push_back(part.string());
    return parts;
}

}

std::optional<Path> relative_link_path(std::string_view link)
{
    // A folder part (its leading "/" skipped) that starts with "\" names a drive's
    // root or a share, outside the notebook.
    auto folder = tags::link_folder(link);
    if (!folder || folder->starts_with('\\'))
        return std::nullopt;
    Path relative;
    for (auto part : link_components(*folder)) {
        if (part == ".." || part.find(':') != std::string_view::npos)
            return std::nullopt;
        relative /= Path(std::string(part));
    }
    return relative;
}

library::TreeEntry::File const* resolve_note_link(std::vector<std::vector<library::TreeEntry> const*> const& trees,
    std::optional<Path> const& map_path, std::string_view link, bool notes_only)
{
    std::string name = unicode::to_lower(tags::link_target_name(link));
    std::vector<std::string_view> folder;
    if (auto part = tags::link_folder(link))
        folder = link_components(*part);
    std::optional<std::vector<std::string>> home;
    if (map_path)
        home = path_components(map_path->parent_path());

    library::TreeEntry::File const* best = nullptr;
    std::size_t best_distance = 0;
    auto consider = [&](library::TreeEntry::File const& file) {
        if (file.name_lower != name || (notes_only && file.kind != library::DocumentKind::Note))
            return;
        auto at = path_components(file.path.parent_path());
        if (folder.size() > at.size() || !std::equal(folder.rbegin(), folder.rend(), at.rbegin()))
            return;
        std::size_t distance = 0;
        if (home) {
            auto shared = std::size_t(std::mismatch(home->begin(), home->end(), at.begin(), at.end()).first - home->begin());
            distance = (home->size() - shared) + (at.size() - shared);
        }
        bool better = !best || distance < best_distance
            || (distance == best_distance && file.kind == library::DocumentKind::Note && best->kind != library::DocumentKind::Note);
        if (better) {
            best = &file;
            best_distance = distance;
        }
    };
    for (auto const* tree : trees) {
        std::vector<library::TreeEntry const*> stack;
        for (auto entry = tree->rbegin(); entry != tree->rend(); ++entry)
            stack.push_back(&*entry);
        while (!stack.empty()) {
            auto const* entry = stack.back();
            stack.pop_back();
            if (auto const* file = entry->file()) {
                consider(*file);
            } else if (auto const* folder_entry = entry->folder()) {
                for (auto child = folder_entry->children.rbegin(); child != folder_entry->children.rend(); ++child)
                    stack.push_back(&*child);
            }
        }
    }
    return best;
}

LinkedNote linked_note(std::optional<std::vector<std::vector<library::TreeEntry> const*>> const& trees,
    std::optional<Path> const& map_path, std::optional<Path> const& map_notebook, std::optional<Path> const& pane_notebook,
    std::string_view link)
{
    if (trees) {
        if (auto const* file = resolve_note_link(*trees, map_path, link, true))
            return OpenLinkedNote { file->path };
    }
    std::optional<Path> folder;
    // Only a checked folder part is joined below the notebook.
    if (auto relative = relative_link_path(link); relative && map_notebook)
        folder = *map_notebook / *relative;
    else if (map_path)
        folder = map_path->parent_path();
    else
        folder = pane_notebook;
    if (!folder)
        return std::monostate {};
    return CreateLinkedNote { std::move(*folder), std::string(tags::link_target_name(link)) };
}

}
