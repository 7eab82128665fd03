#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The Markdown links and images of a note that name files by a relative path, kept
// pointing at the same files when the note, or what they point at, moves.
namespace note::relative_links {

using Path = std::filesystem::path;

// Whatever lay at or under `from` lies at the same place under `to` now.
struct Move {
    Path from;
    Path to;
};

// A path as a destination holds it outside "<...>": spaces, parentheses, "%" and the
// like percent-escaped.
std::string encoded(std::string_view path);

// Where `path` lies after the move: itself when it is not at or under `move.from`.
Path follow(Path const& path, Move const& move);

// The note's text with each relative link and image destination rewritten to reach
// from `new_folder` (where the note lies now) the file it reached from `old_folder`
// before the move. Destinations with a scheme, an anchor alone, an absolute path,
// backslash escapes or character references stay as they are, as do reference
// definitions (the parser hands out copies of them), and so do those whose
// file `exists` does not find after the move; fragments ("#part") are kept. None when
// nothing changed.
std::optional<std::string> rewrite(std::string_view text, Path const& old_folder, Path const& new_folder, Move const& move,
    std::function<bool(Path const&)> const& exists);

}
