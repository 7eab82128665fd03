/*
 * Changes entries on disk at the user's request and works out what became of open documents whose
 * files vanished. The Task functions run the plain ones, or the trash callback, as jobs on the
 * blocking pool, so those may block. Moves, renames and copies use calls that refuse a taken name;
 * a plain rename is left for an entry that stands in its own way. A path check matches moves by
 * content hash first, and the pairs found keep moved documents out of the search for deleted ones.
 */
#include "library/file_moves.hpp"

#include "library/file_names.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"

#include <algorithm>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

// A bare file name has an empty parent; "." stands in for it, so a copy of "plan.md" goes to the
// current folder.
Path folder_of(Path const& path)
{
    auto parent = path.parent_path();
    return parent.empty() ? Path(".") : parent;
}

// A move changes both folders, so the one that refused is named by its part in it.
MapFileError move_error(base::IoError error, Path const& path, Path const& folder)
{
    return access_error(storage::move_fault(std::move(error), path, folder), path);
}

// Both names are one entry, as on a file system that ignores letter case. Two hard
// links are two entries: renaming one onto the other would leave both.
bool is_same_entry(Path const& a, Path const& b)
{
    // lstat looks at a link itself, not its target, so a link and the file it points to count as
    // two entries.
    struct stat first { };
    struct stat second { };
    if (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0)
        return false;
    // Subfolders can add to a folder's link count, so the count is asked of files alone.
    bool single_link = S_ISDIR(first.st_mode) || first.st_nlink == 1;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino && single_link;
}

std::string renamed_file_name(Path const& path, std::string_view title)
{
    auto const disk = name_on_disk(path);
    // Links are followed: a link to a note stays a note. A folder takes the bare name.
    auto info = storage::metadata(path);
    // Without the folder test a dot in a folder's name would pass for an extension: the folder
    // "v1.2" titled "Goals" becomes "Goals", while the file "plan.md" becomes "Goals.md".
    if (disk.extension.empty() || !info || info->is_folder)
        return retitled_name(path.filename().native(), title);
    return retitled_name(disk.stem, title) + "." + disk.extension;
}

bool extensions_match(Path const& a, Path const& b)
{
    return name_on_disk(a).extension == name_on_disk(b).extension;
}

bool holds_bytes_with_hash(Path const& path, std::uint64_t hash)
{
    auto bytes = storage::read_file(path);
    return bytes && storage::content_hash(*bytes) == hash;
}

// Gives the changed paths, not the document's own. With /n/a missing, /n/b present and the
// document /n/a/x.md, the rest is x.md; if /n/b/x.md has the hash, the pair is /n/a and /n/b. The
// first match in list order wins.
std::optional<PathPair> find_moved(OpenDocument const& document, std::vector<Path> const& missing, std::vector<Path> const& existing)
{
    for (auto const& gone : missing) {
        auto rest = path_below(document.path, gone);
        if (!rest)
            continue;
        for (auto const& present : existing) {
            // Appending an empty rest would add a trailing slash and make the file's path read as
            // a folder.
            auto candidate = rest->empty() ? present : present / *rest;
            if (!extensions_match(candidate, document.path) || !holds_bytes_with_hash(candidate, document.hash))
                continue;
            return PathPair { gone, present };
        }
    }
    return std::nullopt;
}

}

// A number goes after the whole stem: "a 2.md" moved to where that name is taken becomes "a 2
// 2.md".
MoveResult move_entry(Path const& path, Path const& folder)
{
    auto const name = name_on_disk(path);
    auto moved = move_to_free_name(path, folder, name.stem, name.extension);
    if (!moved)
        return base::Err { move_error(std::move(moved).error(), path, folder) };
    return PathPair { path, std::move(moved).value() };
}

MoveResult rename_entry(Path const& path, std::string_view title)
{
    auto target = path.parent_path() / renamed_file_name(path, title);
    if (target == path)
        return PathPair { path, target };
    auto renamed = storage::rename_without_replacing(path, target);
    if (!renamed && renamed.error().kind == base::IoErrorKind::AlreadyExists) {
        // The plain rename below can replace its target, so this check must come before it.
        if (!is_same_entry(path, target))
            return base::Err { access_error(std::move(renamed).error(), target) };
        std::error_code error;
        std::filesystem::rename(path, target, error);
        if (error)
            return base::Err { access_error(error, path) };
    } else if (!renamed) {
        return base::Err { access_error(std::move(renamed).error(), path) };
    }
    return PathPair { path, target };
}

// The bytes are fetched once, before a name is tried, so every candidate gets the same content. A
// `shown` holding an empty string still counts as given and makes an empty copy.
FileResult duplicate_file(Path const& path, std::optional<std::string> const& shown)
{
    // Copied through a temporary file linked in without replacing, so the copy is
    // never half written and never takes a name another writer just took.
    auto bytes = shown ? base::Result<std::string, base::IoError>(*shown) : storage::read_file(path);
    if (!bytes)
        return base::Err { access_error(std::move(bytes).error(), path) };
    auto const name = name_on_disk(path);
    auto copied = create_at_unique_path(folder_of(path), name.stem, name.extension,
        [&](Path const& candidate) { return storage::write_new_copy(candidate, *bytes, path); });
    if (!copied)
        return base::Err { access_error(std::move(copied).error(), path) };
    return std::move(copied).value();
}

kit::core::Task<MoveResult> move_file(Path path, Path folder)
{
    // A separate copy, because the lambda moves `path` away and the order in which a call's
    // arguments are evaluated is not fixed.
    auto about = path;
    return file_job<PathPair>(about, [path = std::move(path), folder = std::move(folder)] { return move_entry(path, folder); });
}

kit::core::Task<MoveResult> rename_file(Path path, std::string title)
{
    auto about = path;
    return file_job<PathPair>(about, [path = std::move(path), title = std::move(title)] { return rename_entry(path, title); });
}

kit::core::Task<FileResult> duplicate(Path path, std::optional<std::string> shown)
{
    auto about = path;
    return file_job<Path>(about, [path = std::move(path), shown = std::move(shown)] { return duplicate_file(path, shown); });
}

kit::core::Task<DoneResult> move_to_trash(Path path, Trash trash)
{
    auto about = path;
    return file_job<base::Ok>(about, [path = std::move(path), trash = std::move(trash)]() -> DoneResult {
        if (auto recycled = trash(path); !recycled)
            return base::Err { access_error(std::move(recycled).error(), path) };
        return base::Ok {};
    });
}

std::vector<PathPair> check_paths_job(std::vector<Path> const& changed, std::vector<OpenDocument> const& documents)
{
    std::vector<Path> existing;
    std::vector<Path> missing;
    for (auto const& path : changed)
        (storage::metadata(path) ? existing : missing).push_back(path);

    std::vector<PathPair> pairs;
    for (auto const& document : documents) {
        if (storage::metadata(document.path))
            continue;
        auto found = find_moved(document, missing, existing);
        if (!found)
            continue;
        // Two documents in one moved folder find the same old path; the first pair stands for
        // both.
        bool known = std::any_of(pairs.begin(), pairs.end(), [&](PathPair const& pair) { return pair.old_path == found->old_path; });
        if (!known)
            pairs.push_back(std::move(*found));
    }
    return pairs;
}

std::vector<Path> gone_paths_job(std::vector<Path> const& changed, std::vector<OpenDocument> const& documents, std::vector<PathPair> const& moved, std::function<void()> const& settle)
{
    std::vector<Path> gone;
    for (auto const& document : documents) {
        if (storage::metadata(document.path))
            continue;
        bool const followed = std::any_of(moved.begin(), moved.end(), [&](PathPair const& pair) { return path_below(document.path, pair.old_path).has_value(); });
        if (followed)
            continue;
        // The outermost changed path that went with it: the folder deleted, or the file.
        std::optional<Path> outer;
        // A path replaces `outer` when `outer` lies below it. With /n/a/b and /n/a both changed
        // and missing, the document /n/a/b/x.md ends at /n/a in either order; a folder that still
        // exists is passed over.
        for (auto const& path : changed)
            if (path_below(document.path, path) && (!outer || path_below(*outer, path)) && !storage::metadata(path))
                outer = path;
        if (outer && std::find(gone.begin(), gone.end(), *outer) == gone.end())
            gone.push_back(std::move(*outer));
    }
    if (gone.empty())
        return gone;
    // A program that saves by deleting the file and writing it again has it back by then.
    settle();
    std::erase_if(gone, [](Path const& path) { return storage::metadata(path).has_value(); });
    return gone;
}

kit::core::Task<CheckedPaths> check_paths(ChangedPaths changed, std::vector<OpenDocument> documents, std::chrono::milliseconds settle)
{
    return kit::core::blocking<CheckedPaths>([changed = std::move(changed), documents = std::move(documents), settle] {
        auto wait = [settle] { std::this_thread::sleep_for(settle); };
        CheckedPaths checked;
        checked.moved = check_paths_job(*changed, documents);
        // Needs the moves from the step before, or a moved document could be reported as gone. The
        // wait holds up this pool thread, not the caller.
        checked.gone = gone_paths_job(*changed, documents, checked.moved, wait);
        return checked;
    }).map([](std::variant<CheckedPaths, kit::core::Incomplete> outcome) {
        auto* checked = std::get_if<CheckedPaths>(&outcome);
        return checked ? std::move(*checked) : CheckedPaths {};
    });
}

}
