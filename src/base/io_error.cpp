/*
 * Turns an errno value into an error that carries a coarse kind, the system's sentence and the
 * number itself.
 */
#include "base/io_error.hpp"

#include <cerrno>
#include <fmt/format.h>

#include <system_error>

namespace base {

std::string errno_text(int code)
{
    return fmt::format("{} (os error {})", std::generic_category().message(code), code);
}

IoError IoError::from_errno(int code)
{
    IoErrorKind kind = IoErrorKind::Other;
    switch (code) {
    // ENOTDIR means a parent in the path is no folder, so nothing exists under that name either.
    case ENOENT:
    case ENOTDIR:
        kind = IoErrorKind::NotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        kind = IoErrorKind::PermissionDenied;
        break;
    case EEXIST:
        kind = IoErrorKind::AlreadyExists;
        break;
    case EINVAL:
        kind = IoErrorKind::InvalidInput;
        break;
    // Codes without a case stay Other; the sentence and number still tell them apart.
    default:
        break;
    }
    return { kind, errno_text(code), code };
}

}
