#include "storage/text_faults.hpp"

#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <cerrno>
#include <unistd.h>
#include <fmt/format.h>

namespace storage {

std::optional<std::string> why_not_text(std::string_view bytes)
{
    if (bytes.empty())
        return "is empty";
    // A file cut short by a crash is often filled with zeros.
    if (bytes.find('\0') != std::string_view::npos)
        return "holds NUL bytes, not text";
    return std::nullopt;
}

namespace {

namespace fs = std::filesystem;

std::string quoted_name(fs::path const& path)
{
    auto const name = path.has_filename() ? path.filename() : path.parent_path().filename();
    return fmt::format("\u201C{}\u201D", unicode::shown_name(name.native()));
}

fs::path folder_of(fs::path const& path)
{
    auto const parent = path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

bool is_there(fs::path const& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

bool allows(fs::path const& path, int mode)
{
    return ::access(path.c_str(), mode) == 0;
}

// A refusal is the file's when it may not be read, else its folder's when that may
// not be changed (files are written beside themselves and renamed over), else the
// file's when it may not be changed.
std::optional<std::string> refusal(fs::path const& path)
{
    auto const folder = folder_of(path);
    if (is_there(path) && !allows(path, R_OK))
        return "may not be read";
    if (!allows(folder, W_OK))
        return fmt::format("its folder {} is read-only", quoted_name(folder));
    if (is_there(path) && !allows(path, W_OK))
        return "is read-only";
    return std::nullopt;
}

base::IoError now_a_folder(fs::path const& path)
{
    return { base::IoErrorKind::AlreadyExists, quoted_name(path) + " is now a folder" };
}

}

base::IoError file_fault(base::IoError error, fs::path const& path)
{
    std::error_code ignored;
    // Our own refusal of what is not a regular file, once links are followed.
    if (error == not_a_file())
        return fs::is_directory(path, ignored) ? now_a_folder(path) : base::IoError { error.kind, "is not a regular file" };
    if (error.code == 0)
        return error;
    switch (error.code) {
    case ENOSPC:
    case EDQUOT:
        return disk_full();
    case ENOENT:
    case ENOTDIR:
        // A link whose target is gone: the file the user named is the link.
        if (fs::is_symlink(path, ignored) && !fs::exists(path, ignored)) {
            auto const target = fs::read_symlink(path, ignored);
            return base::IoError { base::IoErrorKind::NotFound,
                fmt::format("is a link to {}, which does not exist", unicode::shown_name(target.native())) };
        }
        // The folder was there when the file was opened: a sync tool removed it, or
        // put a file in its place.
        if (!fs::is_directory(folder_of(path), ignored))
            return folder_gone();
        if (error.code == ENOENT)
            return base::IoError { base::IoErrorKind::NotFound, "the file does not exist" };
        break;
    case EISDIR:
        return now_a_folder(path);
    case EEXIST:
        return base::IoError { base::IoErrorKind::AlreadyExists, "A file named " + quoted_name(path) + " is already there" };
    case ENAMETOOLONG:
        return base::IoError { base::IoErrorKind::InvalidInput, "its name is too long" };
    case EROFS:
        return base::IoError { base::IoErrorKind::ReadOnly, fmt::format("its folder {} is read-only", quoted_name(folder_of(path))) };
    case EACCES:
    case EPERM:
        if (auto said = refusal(path))
            return base::IoError { base::IoErrorKind::ReadOnly, std::move(*said) };
        break;
    default:
        break;
    }
    return { error.kind, "could not access file: " + error.text };
}

bool says_of_itself(std::string_view saying)
{
    return saying.starts_with("is ") || saying.starts_with("may ");
}

std::string fault_sentence(base::IoError const& fault, fs::path const& path)
{
    return says_of_itself(fault.text) ? quoted_name(path) + " " + fault.text : fault.text;
}

base::IoError move_fault(base::IoError error, fs::path const& path, fs::path const& folder)
{
    std::error_code ignored;
    auto into = [&](std::string_view what) { return fmt::format("the folder {} it would move into {}", quoted_name(folder), what); };
    if (!fs::is_directory(folder, ignored) && (error.code == ENOENT || error.code == ENOTDIR))
        return base::IoError { base::IoErrorKind::NotFound, into("no longer exists") };
    bool const refused = error.code == EACCES || error.code == EPERM || error.code == EROFS;
    if (refused && !allows(folder, W_OK))
        return base::IoError { base::IoErrorKind::ReadOnly, into("is read-only") };
    // The file's own side of the move: its folder, or the file itself.
    return file_fault(std::move(error), path);
}

}
