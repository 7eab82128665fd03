#pragma once

#include "base/result.hpp"
#include "note/doc/editable.hpp"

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

}
