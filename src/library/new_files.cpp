/*
 * Creates notes, boards and folders on disk and writes a note under a new path, answering with the
 * resulting path or an error tied to a path. A name is either numbered until a free one is found,
 * or taken from a title as it is, in which case a file already there is given back untouched. The
 * blocking functions do the work, making missing folders before they create anything; the task
 * functions wrap them in file jobs. Whether a draft may be deleted unasked is decided by comparing
 * its text with the templates that new files are made from.
 */
#include "library/new_files.hpp"

#include "library/file_names.hpp"
#include "storage/storage.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

// Without the dot, which titled_path adds itself. Boards are notes with front matter and share the
// extension.
constexpr std::string_view NOTE_EXTENSION = "md";
constexpr std::string_view UNTITLED_NOTE = "Untitled";
constexpr std::string_view UNTITLED_BOARD = "Untitled Board";
constexpr std::string_view NEW_FOLDER = "New Folder";

DoneResult make_folders(Path const& folder)
{
    std::error_code error;
    // A folder that already exists is no error here, so callers need not check for it first.
    std::filesystem::create_directories(folder, error);
    if (error)
        return base::Err { access_error(error, folder) };
    return base::Ok {};
}

using TextForTitle = std::string (*)(std::string_view);

// The text names its own file, so the name is chosen first and the text built for it;
// a name taken meanwhile by another writer moves on to the next.
FileResult make_untitled(Path const& folder, std::string_view stem, TextForTitle text_for)
{
    if (auto made = make_folders(folder); !made)
        return base::Err { std::move(made).error() };
    auto created = create_at_unique_path(folder, stem, NOTE_EXTENSION, [&](Path const& candidate) {
        // Runs again for each candidate name, so the title in the text follows the name actually
        // tried, number included.
        return storage::write_new_file(candidate, text_for(title_from_path(candidate)));
    });
    if (!created)
        return base::Err { access_error(std::move(created).error(), folder) };
    return std::move(created).value();
}

Path titled_path(Path const& folder, std::string_view title)
{
    // The extension is appended as text because replace_extension would cut a name such as "v1.2"
    // down to "v1.md" instead of giving "v1.2.md".
    return folder / (file_name_from_title(title) + "." + std::string(NOTE_EXTENSION));
}

// Creates the file unless it is there already; either way its path is the answer.
FileResult make_unless_present(Path const& path, std::string_view text)
{
    std::error_code error;
    // A missing file sets no error; an error means the question could not be answered, for
    // instance for lack of access to a parent folder.
    bool present = std::filesystem::exists(path, error);
    if (error)
        return base::Err { access_error(error, path) };
    if (present)
        return path;
    // Done only once the file is known to be missing, so asking for an existing note changes
    // nothing on disk.
    if (auto made = make_folders(path.parent_path()); !made)
        return base::Err { std::move(made).error() };
    auto written = storage::write_new_file(path, text);
    // Made by another writer since the question: that file is the one to open.
    if (!written && written.error().kind != base::IoErrorKind::AlreadyExists)
        return base::Err { access_error(std::move(written).error(), path) };
    return path;
}

bool is_same_file(Path const& a, Path const& b)
{
    struct stat first { };
    struct stat second { };
    // Device and inode together identify a file, so two spellings or links that lead to one file
    // count as the same. If either path cannot be examined, the answer is false.
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}

std::optional<Path> drafts_folder()
{
    auto local = storage::local_data_dir();
    if (!local)
        return std::nullopt;
    return *local / "Drafts";
}

bool is_draft(Path const& path)
{
    auto drafts = drafts_folder();
    return drafts && path_below(path, *drafts);
}

std::string new_note_text(std::string_view title)
{
    // is_as_made compares files with this text, so after a change here untouched notes made
    // earlier count as edited. The same holds for the board text.
    return "# " + std::string(title) + "\n";
}

std::string new_board_text(std::string_view title)
{
    // The quoted keys repeat the headings below letter for letter, so rename both together. They
    // need the quotes because a bare "#" would start a comment in YAML.
    return "---\n"
           "view: board\n"
           "colors:\n"
           "  \"## To do\": blue\n"
           "  \"## Doing\": green\n"
           "  \"## Done\": red\n"
           "---\n"
           "\n"
           "# "
        + std::string(title)
        + "\n"
          "\n"
          "## To do\n"
          "\n"
          "## Doing\n"
          "\n"
          "## Done\n";
}

std::string titled_note_text(std::string_view title, Path const& path)
{
    auto trimmed = unicode::chars::trim(title);
    // A title of white space alone would leave an empty heading, so the file's name stands in; "
    // Plans  " gives "# Plans".
    return new_note_text(trimmed.empty() ? title_from_path(path) : std::string(trimmed));
}

FileResult make_new_note(Path const& folder)
{
    return make_untitled(folder, UNTITLED_NOTE, new_note_text);
}

FileResult make_new_board(Path const& folder)
{
    return make_untitled(folder, UNTITLED_BOARD, new_board_text);
}

FileResult make_new_folder(Path const& parent)
{
    if (auto made = make_folders(parent); !made)
        return base::Err { std::move(made).error() };
    // The empty extension makes the name a plain folder name.
    auto created = create_at_unique_path(parent, NEW_FOLDER, "", storage::create_new_folder);
    if (!created)
        return base::Err { access_error(std::move(created).error(), parent) };
    return std::move(created).value();
}

FileResult make_titled_file(Path const& folder, std::string_view title, std::string_view text)
{
    return make_unless_present(titled_path(folder, title), text);
}

FileResult make_new_titled_file(Path const& folder, std::string_view title, std::string_view text, std::vector<Path> const& taken)
{
    if (auto made = make_folders(folder); !made)
        return base::Err { std::move(made).error() };
    auto created = create_at_unique_path(folder, file_name_from_title(title), NOTE_EXTENSION, [&](Path const& candidate) -> base::Result<void, base::IoError> {
        // A taken path is reported as if the file existed, which sends the search on to the next
        // name. With Plan.md in `taken` but deleted from disk, the new note becomes "Plan 2.md".
        // Paths are compared as normalized text because a file that is gone cannot be looked up.
        if (std::ranges::any_of(taken, [&](Path const& path) { return path.lexically_normal() == candidate.lexically_normal(); }))
            return base::Err { base::IoError::from_errno(EEXIST) };
        return storage::write_new_file(candidate, text);
    });
    if (!created)
        return base::Err { access_error(std::move(created).error(), folder) };
    return std::move(created).value();
}

FileResult make_note_for_title(Path const& folder, std::string_view title)
{
    // The path is needed before the text, since a blank title takes its heading from the file
    // name.
    auto path = titled_path(folder, title);
    return make_unless_present(path, titled_note_text(title, path));
}

FileResult write_note_as(Path const& previous_path, Path const& new_path, std::string_view text)
{
    // The write comes before the draft's removal, so a failed write leaves the draft in place.
    if (auto written = storage::write_atomically(new_path, text); !written)
        return base::Err { access_error(std::move(written).error(), new_path) };
    // The draft has moved to its new place; a draft that cannot be deleted stays.
    if (is_draft(previous_path) && !is_same_file(previous_path, new_path))
        ::unlink(previous_path.c_str());
    return new_path;
}

kit::core::Task<FileResult> new_note(Path folder)
{
    // Copied before the lambda takes the folder: arguments of one call are evaluated in no fixed
    // order, so passing `folder` itself beside the move could hand over an emptied path. The other
    // tasks do the same.
    auto about = folder;
    return file_job<Path>(about, [folder = std::move(folder)] { return make_new_note(folder); });
}

kit::core::Task<FileResult> new_board(Path folder)
{
    auto about = folder;
    return file_job<Path>(about, [folder = std::move(folder)] { return make_new_board(folder); });
}

kit::core::Task<FileResult> new_folder(Path parent)
{
    auto about = parent;
    return file_job<Path>(about, [parent = std::move(parent)] { return make_new_folder(parent); });
}

kit::core::Task<FileResult> create_titled_file(Path folder, std::string title, std::string text)
{
    // A failure names the file that was to be made, in its folder.
    auto about = titled_path(folder, title);
    return file_job<Path>(about, [folder = std::move(folder), title = std::move(title), text = std::move(text)] {
        return make_titled_file(folder, title, text);
    });
}

kit::core::Task<FileResult> create_new_titled_file(Path folder, std::string title, std::string text, std::vector<Path> taken)
{
    auto about = folder;
    return file_job<Path>(about, [folder = std::move(folder), title = std::move(title), text = std::move(text), taken = std::move(taken)] {
        return make_new_titled_file(folder, title, text, taken);
    });
}

kit::core::Task<FileResult> create_note_for_title(Path folder, std::string title)
{
    auto about = folder;
    return file_job<Path>(about, [folder = std::move(folder), title = std::move(title)] { return make_note_for_title(folder, title); });
}

kit::core::Task<FileResult> save_note_as(Path previous_path, Path new_path, std::function<std::string()> text)
{
    auto target = new_path;
    return file_job_in_turn<Path>(target, [previous_path = std::move(previous_path), new_path = std::move(new_path), text = std::move(text)] {
        // The text is built inside the job and not when the task is made, so whatever `text`
        // captures must be usable from another thread and live until then.
        return write_note_as(previous_path, new_path, text());
    });
}

}

namespace library {

bool is_as_made(Path const& path)
{
    auto text = storage::read_file(path);
    if (!text)
        return false;
    // The title comes from the present name, so a file renamed since it was made no longer
    // matches, even with its text unchanged.
    auto const title = title_from_path(path);
    return text.value() == new_note_text(title) || text.value() == new_board_text(title);
}

bool remove_draft_as_made(Path const& path)
{
    // The location is tested first, so files outside Drafts are not even read.
    if (!is_draft(path) || !is_as_made(path))
        return false;
    std::error_code error;
    // Gives false both when the file is already gone and when it cannot be deleted.
    return std::filesystem::remove(path, error);
}

}
