#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <string_view>

// Which paths name the same file, and which lie inside a folder: the one rule every
// lookup of notebooks, tree entries, recent entries and favourites goes by. Paths are
// compared component by component, so repeated separators, a trailing separator and
// "." components (other than a leading one) make no difference; every name compares
// byte for byte. Nothing is allocated but by `normal`.
namespace base::paths {

using Path = std::filesystem::path;

std::weak_ordering compare(Path const&, Path const&);
bool same(Path const&, Path const&);
// `path` is `folder` or lies below it: the folder's components begin the path's.
bool starts_with(Path const& path, Path const& folder);
// The number of components (the root counts as one).
std::size_t depth(Path const&);
// Agrees with `same`: equal paths hash alike.
std::size_t hash(Path const&);

// The path as the program keeps it: made absolute against the working folder and
// lexically normal (no "." or ".." components, one separator between names, none at
// the end). Links are not followed, so a path through a linked folder keeps the names
// the user gave, and a ".." after a linked folder stays. An empty path stays empty.
Path normal(Path const& path, Path const& working_folder);
// The same against the process's working folder.
Path normal(Path const& path);

struct Hash {
    std::size_t operator()(Path const& path) const { return hash(path); }
};
struct Equal {
    bool operator()(Path const& a, Path const& b) const { return same(a, b); }
};
struct Less {
    bool operator()(Path const& a, Path const& b) const { return compare(a, b) < 0; }
};

// The same comparisons by the rule of Windows paths, over their text: "\" and "/" both
// separate, a drive prefix such as "D:" matches in either case, every other component
// byte for byte. This program's own lookups use the platform's rule above; this one is
// kept so the two stay alike where the platforms agree.
namespace windows {

bool same(std::string_view, std::string_view);
bool starts_with(std::string_view path, std::string_view folder);

}

}
