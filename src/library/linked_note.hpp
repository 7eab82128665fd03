#pragma once

// Where a node's note link leads: the notebook file it names, nearest to the
// map first, or else the note to make for it. A link never leads outside its
// notebook: its folders are used only when no component climbs out or names
// a drive.

#include "library/tree.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace library {

using Path = std::filesystem::path;

// The link's folders as a path relative to a notebook folder; none when the
// link has no folders, starts with "\", or has a component (split at "/" and
// "\") that is ".." or holds ":".
std::optional<Path> relative_link_path(std::string_view link);

// Which documents a link may open: any, or notes only (a map node's link).
enum class LinkTargets : std::uint8_t { AnyDocument, NotesOnly };

// The file of the trees that the link names, nearest to the map's folder by
// folder steps; a note before a map at equal distance, else the first in tree
// order. With a folder part only files in folders ending with those folders
// (names compared lower-cased, as the note's name is).
library::TreeEntry::File const* resolve_note_link(std::vector<std::vector<library::TreeEntry> const*> const& trees,
    std::optional<Path> const& map_path, std::string_view link, LinkTargets targets);

// The same resolution over files listed once by name, for the many links of the
// backlinks and the graph: each link looks only at the files of its name.
class LinkResolver {
public:
    LinkResolver() = default;
    // The files in tree order; they must outlive the resolver.
    explicit LinkResolver(std::vector<library::TreeEntry::File const*> const& files);
    // The next file in tree order; it must outlive the resolver.
    void add(library::TreeEntry::File const* file);
    library::TreeEntry::File const* resolve(std::optional<Path> const& from, std::string_view link, LinkTargets targets) const;
    // Whether the link opens `file` from `from` as the one nearest file it names, not
    // by tree order among files as near.
    bool opens_alone(std::optional<Path> const& from, std::string_view link, library::TreeEntry::File const& file) const;

private:
    std::unordered_map<std::string, std::vector<library::TreeEntry::File const*>> m_by_name;
};

struct OpenLinkedNote {
    Path path;
};
// A note named after the link's name, made in the folder unless it exists.
struct CreateLinkedNote {
    Path folder;
    std::string name;
};
using LinkedNote = std::variant<std::monostate, OpenLinkedNote, CreateLinkedNote>;

// What opening a linked note does. `trees` is none until the notebooks have
// been loaded; `map_notebook` is the notebook folder holding the map,
// `pane_notebook` the notebook of the pane.
LinkedNote linked_note(std::optional<std::vector<std::vector<library::TreeEntry> const*>> const& trees,
    std::optional<Path> const& map_path, std::optional<Path> const& map_notebook, std::optional<Path> const& pane_notebook,
    std::string_view link);

}
