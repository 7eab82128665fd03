/*
 * Fills a notebook folder with an example note and map, provided that no visible entry is there
 * yet. The folder is created if needed and scanned, then the note is written and after it the map.
 * An empty path in a successful result means the folder was left as it was. The task version does
 * the same work in a file job and hands the notebook path back with the result.
 */
#include "library/example_files.hpp"

#include "library/documents.hpp"
#include "library/file_names.hpp"
#include "storage/storage.hpp"

namespace library {

namespace {

// Whether the folder holds an entry a user would see (one whose name does not begin
// with ".").
base::Result<bool, MapFileError> is_in_use(Path const& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The error is tested before each entry, since a failed step also ends the iteration and would
    // otherwise look like an empty folder.
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().native().starts_with('.'))
            return true;
    }
    if (error)
        return base::Err { access_error(error, folder) };
    return false;
}

}

ExamplesResult write_examples(Path const& folder, mindmap::Map const& example_map, std::string_view example_note, std::string_view example_title)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return base::Err { access_error(error, folder) };
    auto in_use = is_in_use(folder);
    if (!in_use)
        return base::Err { std::move(in_use).error() };
    if (*in_use)
        return std::optional<Path> {};

    auto note_path = folder / (file_name_from_title(example_title) + ".md");
    // Created exclusively: a note of that name made meanwhile means the folder is in
    // use after all, and it is left alone.
    if (auto written = storage::write_new_file(note_path, example_note); !written) {
        if (written.error().kind == base::IoErrorKind::AlreadyExists)
            return std::optional<Path> {};
        return base::Err { access_error(std::move(written).error(), note_path) };
    }
    // After a failure here the note remains, so a second call finds the folder in use and writes
    // nothing.
    if (auto saved = save_new_map(folder, example_map); !saved)
        return base::Err { std::move(saved).error() };
    return std::optional<Path> { std::move(note_path) };
}

kit::core::Task<ExamplesAdded> save_into_folder(Path notebook, Path folder, mindmap::Map example_map, std::string example_note, std::string example_title)
{
    // Copied first, because `folder` itself is moved into the job in the call below.
    auto about = folder;
    return file_job<std::optional<Path>>(about, [folder = std::move(folder), map = std::move(example_map), note = std::move(example_note), title = std::move(example_title)] {
        return write_examples(folder, map, note, title);
    }).map([notebook = std::move(notebook)](ExamplesResult result) { return ExamplesAdded { std::move(result), notebook }; });
}

}
