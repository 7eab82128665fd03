#pragma once

#include "base/result.hpp"
#include "note/doc/editable.hpp"

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Images that belong to a note: kept in the "attachments" folder beside it, or
// where they lie inside the note's folder, and named by relative image links.
namespace note::attach {

using Path = std::filesystem::path;
// The link texts, or the error's text for the user.
using Attached = base::Result<std::vector<std::string>, std::string>;

inline constexpr std::string_view FOLDER = "attachments";
// The extensions of the files attached, in the order the image chooser lists them.
inline constexpr std::array<std::string_view, 5> IMAGE_EXTENSIONS { "png", "jpg", "jpeg", "gif", "webp" };

// A png, jpg, jpeg, gif or webp file name, in any letter case.
bool is_image(Path const& path);

// The relative path as it goes between the parentheses of an image link: "/"
// between components, in angle brackets when it holds white space, a parenthesis
// or an angle bracket. "%" and, inside the brackets, "<" and ">" are escaped, so
// reading the link back gives the file's own name.
std::string relative_link(Path const& relative);

// Writes the content under a clean name in the note's attachments folder, or finds
// the file already there with the same bytes; the link of that file.
base::Result<std::string, std::string> save_attachment(Path const& note, std::string_view file_name, std::string_view content);

// The links of the images among the paths: linked in place inside the note's
// folder, copied into its attachments folder otherwise. The first error ends it.
Attached copy_images(Path const& note, std::vector<Path> const& paths);

// The image files a pasted text names, one absolute path or "file://" address per
// line (blank lines aside); none unless every line names an existing image file.
std::optional<std::vector<Path>> pasted_image_files(std::string_view text);

// Copies on the blocking pool; the answer arrives as `NoteMessage::ImagesAttached`.
[[nodiscard]] doc::DocTask insert_images_task(Path note, std::vector<Path> paths);

// The files the chooser answers with (none when it was cancelled) copied as
// `insert_images_task` does; the chooser is the application's image dialog.
[[nodiscard]] doc::DocTask pick_images_task(Path note, kit::core::Task<std::vector<Path>> chooser);

// A paste with no text, or only bare image file names: true when it is to look at the
// clipboard's files and image instead of pasting the text at once.
bool pastes_clipboard_images(std::string_view text);

// What the clipboard offered, read on the main thread before the job (which holds
// the clipboard never): the file manager's files, else the image.
struct ClipboardContent {
    std::vector<Path> files;
    std::optional<kit::core::RgbaPixels> image;
};

// The file name a pasted image gets, from the local time.
std::string pasted_image_name(std::tm const& local);

// Runs on the blocking pool: the clipboard's image files attached as `copy_images`
// does, else its image saved as a PNG named after `now` in local time; an empty list
// when there is neither. The error "the image is cut short" for a buffer too small.
Attached paste_image_job(Path const& note, ClipboardContent const& clipboard, std::time_t now);

// Reads the clipboard's files on the main thread, and its image only when no image
// file is among them, then attaches on the blocking pool; answers
// `NoteMessage::Pasted` with the links (or the error) and the pasted text.
[[nodiscard]] doc::DocTask paste_task(std::string text, Path note);

}
