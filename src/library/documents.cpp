/*
 * Reads maps and notes from disk and saves them back, choosing between an in-place write, a
 * rename, a merge and a separate copy. A save takes the folder's lock, compares the file with the
 * hash of what the document last knew, and acts on the answer. The paths that succeed end in
 * `write_checked`, whose hash and time describe the saved content. `save_in_background` wraps such
 * a save in a task and puts the file's path on its errors.
 */
#include "library/documents.hpp"

#include "kit/core/task.hpp"
#include "library/file_job.hpp"
#include "library/file_names.hpp"
#include "merge/merge.hpp"
#include "mindmap/writer.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"
#include "unicode/utf8.hpp"

#include <cerrno>
#include <fmt/format.h>

namespace library {

namespace {

constexpr std::string_view MAP_EXTENSION = "tovra";
constexpr std::string_view NOTE_EXTENSION = "md";

std::optional<Time> modified_time(Path const& path)
{
    // A file whose metadata can't be read gives no time rather than an error, so a load or save
    // doesn't fail over a missing stamp.
    auto info = storage::metadata(path);
    if (!info)
        return std::nullopt;
    return info->modified;
}

Path folder_of(Path const& path)
{
    auto parent = path.parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    return parent.empty() ? Path(".") : parent;
}

std::string const& main_topic_text(mindmap::Map const& map)
{
    return map.text_of(map.main_topic());
}

base::Result<std::string, base::IoError> read_utf8(Path const& path)
{
    auto bytes = storage::read_file(path);
    if (!bytes)
        return base::Err { std::move(bytes).error() };
    if (!unicode::is_valid_utf8(*bytes))
        return base::Err { base::IoError::not_utf8() };
    return std::move(bytes).value();
}

// A failed save of the file, with what the user can do when a folder took its place.
MapFileError save_error(base::IoError error, Path const& path)
{
    std::error_code ignored;
    // The write may fail in the temporary file beside it first, with another error.
    if (std::filesystem::is_directory(path, ignored))
        error = base::IoError::from_errno(EISDIR);
    auto said = storage::file_fault(std::move(error), path);
    // Something is in the file's place, so the user must save it elsewhere.
    if (said.kind == base::IoErrorKind::AlreadyExists && std::filesystem::is_directory(path, ignored))
        said.text += ": use Save As to keep the changes";
    return access_error(std::move(said), path);
}

// A new file at the first free name, created so that it never replaces another. A file
// made beside another is told by its name; a new one, whose name the user never
// chose, by its folder, as a new note's is.
enum class Told : std::uint8_t { ByName, ByFolder };
SaveResult save_new_file(Path const& folder, std::string_view stem, std::string_view extension, std::string_view bytes, Told told = Told::ByName)
{
    auto created = create_at_unique_path(folder, stem, extension, [&](Path const& candidate) { return storage::write_new_file(candidate, bytes); });
    if (!created)
        return base::Err { access_error(std::move(created).error(), told == Told::ByFolder ? folder : folder / fmt::format("{}.{}", stem, extension)) };
    // The bytes are already in the file, so this call only hashes them and reads the time.
    return write_checked(*created, bytes, false);
}

}

base::Result<LoadedMap, MapFileError> load_map(Path const& path)
{
    // The time is read before the bytes. If the file changes in between, the stamp is older than
    // the content, so a later comparison can notice; the other order could hide the change.
    auto modified = modified_time(path);
    auto bytes = storage::read_file(path);
    if (!bytes)
        return base::Err { access_error(std::move(bytes).error(), path) };
    if (auto fault = storage::why_not_text(*bytes)) {
        // A file of another kind says what it is rather than that it holds no text.
        if (path.extension() != "." + std::string(MAP_EXTENSION))
            return base::Err { MapFileError::invalid(std::move(*fault)).read_from(path) };
        return base::Err { access_error(base::IoError::invalid_data(std::move(*fault)), path) };
    }
    auto map = mindmap::read_map(*bytes);
    if (!map)
        return base::Err { map.error().read_from(path) };
    // The hash is of the raw bytes, not of the map written out again, which could differ in layout
    // and look like a change made elsewhere.
    return LoadedMap { path, std::move(map).value(), storage::content_hash(*bytes), modified };
}

base::Result<LoadedText, base::SharedIoError> read_text(Path const& path)
{
    auto modified = modified_time(path);
    auto text = read_utf8(path);
    if (!text)
        return base::Err { base::share(storage::file_fault(std::move(text).error(), path)) };
    return LoadedText { path, std::move(text).value(), modified };
}

SaveResult write_checked(Path const& path, std::string_view bytes, bool write)
{
    // Hashed from memory rather than read back, so with `write` false the caller must know that
    // the file already holds exactly these bytes.
    auto hash = storage::content_hash(bytes);
    if (write) {
        if (auto written = storage::write_atomically(path, bytes); !written) {
            return base::Err { save_error(std::move(written).error(), path) };
        }
    }
    // The two empty fields are the previous path and the merged text, which `save_to_unique_path`
    // and `save_note` fill in afterwards.
    return SavedFile { path, std::nullopt, std::nullopt, hash, modified_time(path) };
}

SaveResult save_to_unique_path(Path const& path, std::string_view bytes, std::string_view stem, std::string_view extension)
{
    auto saved = save_new_file(folder_of(path), stem, extension, bytes);
    // The previous path tells the caller that the content went elsewhere and that the file at
    // `path` was not written.
    if (saved)
        saved->previous_path = path;
    return saved;
}

SaveResult save_map(std::optional<std::uint64_t> known_hash, Path const& path, mindmap::Map const& map, bool rename_to_title)
{
    // Held until the function returns, so the comparison, the rename and the write happen under
    // one lock.
    storage::FolderLock lock(folder_of(path));
    auto json = mindmap::serialize_map(map);
    auto title_name = file_name_from_title(main_topic_text(map));
    // A conflict copy follows the topic when the file does, and otherwise keeps the name the file
    // has on disk.
    auto copy_name = rename_to_title ? title_name : name_on_disk(path).stem;

    auto state = storage::compare_with_disk(path, json, known_hash);
    if (!state)
        return base::Err { save_error(std::move(state).error(), path) };
    if (*state == storage::DiskState::Changed)
        return save_to_unique_path(path, json, copy_name, MAP_EXTENSION);
    // Identical content skips the write, but the file may still need a new name below, so this
    // can't return early.
    bool const write = *state != storage::DiskState::Same;

    if (!rename_to_title || title_from_path(path) == title_name)
        return write_checked(path, json, write);

    std::error_code error;
    // A file that is gone can't be renamed, so the map is created afresh under its title instead
    // of coming back under the old name.
    bool exists = std::filesystem::exists(path, error);
    if (error)
        return base::Err { access_error(error, path) };
    if (!exists)
        return save_new_file(folder_of(path), title_name, MAP_EXTENSION, json);

    // The rename comes before the write. If `path` is Plan.tovra and `title_name` is Budget, the
    // file moves to a free name made from Budget, and the new content is then written there.
    auto renamed = move_to_free_name(path, folder_of(path), title_name, MAP_EXTENSION);
    if (!renamed)
        return base::Err { access_error(std::move(renamed).error(), path) };
    auto saved = write_checked(*renamed, json, write);
    // A renamed file whose new content did not land goes back to its old name, or the
    // next save would find it stale under the new name and make a numbered copy.
    if (!saved && *renamed != path)
        (void)storage::rename_without_replacing(*renamed, path);
    return saved;
}

SaveResult save_new_map(Path const& folder, mindmap::Map const& map, std::optional<Path> const& named_after)
{
    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, error);
    if (error)
        return base::Err { access_error(error, folder) };
    auto const topic = main_topic_text(map);
    auto const stem = named_after ? retitled_name(name_on_disk(*named_after).stem, topic) : file_name_from_title(topic);
    return save_new_file(folder, stem, MAP_EXTENSION, mindmap::serialize_map(map), Told::ByFolder);
}

SaveResult save_note(Path const& path, std::string_view text, std::shared_ptr<std::string const> const& base_text)
{
    storage::FolderLock lock(folder_of(path));
    // Stays empty for a note without a base text, so the comparison is told that no earlier
    // version is known.
    std::optional<std::uint64_t> known_hash;
    if (base_text)
        known_hash = storage::content_hash(*base_text);
    auto state = storage::compare_with_disk(path, text, known_hash);
    if (!state)
        return base::Err { save_error(std::move(state).error(), path) };
    // Every state but a change made elsewhere ends here, and identical content is stamped without
    // being written.
    if (*state != storage::DiskState::Changed)
        return write_checked(path, text, *state != storage::DiskState::Same);

    // Changed elsewhere since the note last saw its file (so a base text exists).
    if (auto theirs = read_utf8(path)) {
        if (auto merged = merge::three_way(*base_text, text, *theirs)) {
            // The merged text replaces the other version in place, since it already contains that
            // version's changes. If this write fails the error is returned and no copy is made.
            auto saved = write_checked(path, *merged, true);
            if (saved)
                saved->merged_text = std::move(*merged);
            return saved;
        }
    }
    // Reached when the other version can't be read as UTF-8 or the merge gives nothing. That
    // version stays in the file, and this text goes beside it.
    return save_to_unique_path(path, text, name_on_disk(path).stem, NOTE_EXTENSION);
}

kit::core::Task<SaveResult> save_in_background(Path const& path, std::function<SaveResult()> save)
{
    // Taken in the caller, before the job is queued. Taken inside the job, the order of saves
    // would depend on which pool thread ran first.
    auto turn = std::make_shared<storage::WriteTurn>(storage::take_write_turn(path));
    return kit::core::blocking<SaveResult>([turn, save = std::move(save)] {
        turn->wait();
        auto saved = save();
        turn->release();
        return saved;
    }).map([path](std::variant<SaveResult, kit::core::Incomplete> outcome) -> SaveResult {
        // Null when the task ended as Incomplete and there is no save result to pass on.
        auto* saved = std::get_if<SaveResult>(&outcome);
        if (!saved)
            return base::Err { access_error(base::IoError::other("the save did not finish"), path).about(path) };
        if (saved->has_error())
            return base::Err { saved->error().about(path) };
        return std::move(*saved);
    });
}

}
