#include "storage/text_faults.hpp"

#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <cerrno>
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

base::IoError write_fault(base::IoError error, std::filesystem::path const& folder)
{
    std::error_code ignored;
    // The folder was there when the file was opened: a sync tool removed it.
    if (error.kind == base::IoErrorKind::NotFound && !std::filesystem::is_directory(folder, ignored))
        return folder_gone();
    // Files are written beside themselves and renamed over, so a refusal is the folder's.
    if (error.kind == base::IoErrorKind::PermissionDenied)
        return { base::IoErrorKind::ReadOnly, fmt::format("its folder \u201C{}\u201D is read-only", unicode::shown_name(folder.filename().native())) };
    if (base::is_errno(error, ENOSPC) || base::is_errno(error, EDQUOT))
        return disk_full();
    return error;
}

}
