/*
 * Rewrites maps and notes on disk after a note, map or folder got a new name or place. The three
 * update functions differ only in the callback they hand to `rewrite_file`, which does the
 * locking, reading and writing; renaming a map goes through `load_map` and `save_map` instead. The
 * task functions at the end run this work as file jobs, each file in its write turn.
 */
#include "library/link_rewrites.hpp"

#include "base/paths.hpp"
#include "library/documents.hpp"
#include "library/link_keys.hpp"
#include "mindmap/writer.hpp"
#include "note/relative_links.hpp"
#include "note/wiki.hpp"
#include "storage/storage.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>


namespace library {

namespace {

// The new content of a file, none when it stays as it is, or why it cannot change.
using Rewrite = std::function<base::Result<std::optional<std::string>, MapFileError>(std::string const&)>;

RewriteResult rewrite_file(Path const& path, Rewrite const& rewrite)
{
    // Held until the function returns, so the content that is read, rewritten and written back
    // cannot be changed in between by another holder of this folder's lock.
    storage::FolderLock lock(path.parent_path());
    auto bytes = storage::read_file(path);
    if (!bytes)
        return base::Err { access_error(std::move(bytes).error(), path) };
    auto rewritten = rewrite(*bytes);
    if (!rewritten)
        return base::Err { std::move(rewritten).error() };
    // Three outcomes are told apart: an error, no new content, and new content. Without new
    // content the function leaves before the write, so the file keeps its modification time.
    if (!*rewritten)
        return std::vector<Rewritten> {};
    if (auto written = storage::write_atomically(path, **rewritten); !written)
        return base::Err { access_error(std::move(written).error(), path) };
    // Taken under the folder's lock, so no save of ours comes between.
    auto info = storage::metadata(path);
    // The new content is already on disk here, so a time that cannot be read is not an error; the
    // list is then empty, as for an unchanged file.
    if (!info)
        return std::vector<Rewritten> {};
    return std::vector<Rewritten> { { path, info->modified } };
}

}

RewriteResult update_map_links(Path const& map_path, std::string_view old_name, std::string_view new_name)
{
    return rewrite_file(map_path, [&](std::string const& bytes) -> base::Result<std::optional<std::string>, MapFileError> {
        auto map = mindmap::read_map(bytes);
        if (!map)
            return base::Err { std::move(map).error() };
        // Asked before serializing, so a map without such links is not written out again.
        if (!map->rename_note_links(old_name, new_name))
            return std::optional<std::string> {};
        return std::optional<std::string> { mindmap::serialize_map(*map) };
    });
}

RewriteResult update_note_links(Path const& note_path, std::string_view old_name, std::string_view new_name, Path const& old_folder,
    std::vector<std::string> const& keys, std::optional<note::wiki::MovedTo> const& moved)
{
    auto folder = unicode::from_utf8_lossy(old_folder.native());
    note::wiki::TargetTest keyed;
    // Without keys the test stays unset; one made from an empty list would accept no link. It
    // refers to `keys` by reference, which holds because `rewrite_file` calls the callback before
    // it returns.
    if (!keys.empty())
        keyed = [&keys](std::string_view target) { return std::ranges::find(keys, link_keys::of_target(target)) != keys.end(); };
    return rewrite_file(note_path, [&](std::string const& bytes) -> base::Result<std::optional<std::string>, MapFileError> {
        if (!unicode::is_valid_utf8(bytes))
            return base::Err { access_error(base::IoError::not_utf8(), note_path) };
        return note::wiki::rewrite_links(bytes, old_name, new_name, folder, keyed, moved);
    });
}

RewriteResult update_relative_links(MovedNote const& note, PathPair const& moved)
{
    note::relative_links::Move const move { moved.old_path, moved.new_path };
    // A note that changed folder needs its relative links worked out anew even if none leads to
    // the moved entry, so only a note that stayed in place may be skipped by the name search
    // below.
    bool const note_moved = !base::paths::same(note.old_folder, note.path.parent_path());
    auto const name = moved.old_path.filename().string();
    auto exists = [](Path const& path) { return storage::metadata(path).has_value(); };
    return rewrite_file(note.path, [&](std::string const& bytes) -> base::Result<std::optional<std::string>, MapFileError> {
        // A link into the moved entry names it; other notes are left unparsed.
        if (!note_moved && bytes.find(name) == std::string::npos && bytes.find(note::relative_links::encoded(name)) == std::string::npos)
            return std::optional<std::string> {};
        // Checked after the name search, so an unmoved note that does not mention the entry gives
        // no error even when it is not valid UTF-8.
        if (!unicode::is_valid_utf8(bytes))
            return base::Err { access_error(base::IoError::not_utf8(), note.path) };
        return note::relative_links::rewrite(bytes, note.old_folder, note.path.parent_path(), move, exists);
    });
}

MoveResult rename_map(Path const& map_path, std::string_view new_title)
{
    auto loaded = load_map(map_path);
    if (!loaded)
        return base::Err { std::move(loaded).error() };
    auto& map = loaded->map;
    map.node(map.main_topic()).text = std::string(new_title);
    // The hash from loading goes along with the changed map. The path is taken from the result of
    // the save, since it may differ from `map_path`.
    auto saved = save_map(loaded->hash, map_path, map, true);
    if (!saved)
        return base::Err { std::move(saved).error() };
    return PathPair { map_path, saved->path };
}

kit::core::Task<RewriteResult> update_map_file(Path map_path, std::string old_name, std::string new_name)
{
    return file_job_in_turn<std::vector<Rewritten>>(map_path, [map_path, old_name = std::move(old_name), new_name = std::move(new_name)] {
        return update_map_links(map_path, old_name, new_name);
    });
}

kit::core::Task<RewriteResult> rewrite_links_task(Path note_path, std::string old_name, std::string new_name, Path old_folder,
    std::vector<std::string> keys, std::optional<note::wiki::MovedTo> moved)
{
    // `note_path` is copied into the closure, not moved, because the first argument needs it too
    // and the order in which arguments are evaluated is unspecified. The closure owns its strings,
    // as the job may run after this function has returned.
    return file_job_in_turn<std::vector<Rewritten>>(note_path,
        [note_path, old_name = std::move(old_name), new_name = std::move(new_name), old_folder = std::move(old_folder), keys = std::move(keys),
            moved = std::move(moved)] { return update_note_links(note_path, old_name, new_name, old_folder, keys, moved); });
}

kit::core::Task<MoveResult> resave_map(Path map_path, std::string new_title)
{
    return file_job_in_turn<PathPair>(map_path, [map_path, new_title = std::move(new_title)] { return rename_map(map_path, new_title); });
}

kit::core::Task<RewriteResult> follow_relative_links(std::vector<MovedNote> notes, PathPair moved)
{
    // Every turn is taken now, on the main thread, so a save started later lands after.
    auto turns = std::make_shared<std::vector<storage::WriteTurn>>();
    // Turn i belongs to note i; the job relies on both lists having the same order.
    for (auto const& note : notes)
        turns->push_back(storage::take_write_turn(note.path));
    // Each failure names its own note.
    return file_job<std::vector<Rewritten>>(Path(), [turns, notes = std::move(notes), moved = std::move(moved)]() -> RewriteResult {
        std::vector<Rewritten> written;
        std::optional<MapFileError> failure;
        // Each turn is released as soon as its note is done, so a save waiting for one note is not
        // held up by the rest of the list. A failed note does not end the loop.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            (*turns)[i].wait();
            auto done = update_relative_links(notes[i], moved);
            (*turns)[i].release();
            if (done)
                written.insert(written.end(), done->begin(), done->end());
            else if (!failure)
                failure = done.error().about(notes[i].path);
        }
        // A failure replaces the whole list. If the second of three notes fails, the first and
        // third may have been rewritten on disk, yet the caller gets only the error about the
        // second.
        if (failure)
            return base::Err { std::move(*failure) };
        return written;
    });
}

}
