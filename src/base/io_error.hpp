#pragma once

#include <memory>
#include <string>

namespace base {

// What went wrong with a file operation, coarse enough for callers to act on.
enum class IoErrorKind {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    InvalidInput,
    InvalidData,
    // A file the user made read-only, which is not replaced.
    ReadOnly,
    Other,
};

// The system's sentence for an errno value in the one form shown everywhere:
// "No such file or directory (os error 2)".
std::string errno_text(int code);

// An input/output error: its kind and the system's (or our own) sentence, with the
// system's number while the sentence is still the system's.
struct IoError {
    IoErrorKind kind { IoErrorKind::Other };
    std::string text;
    int code { 0 };

    static IoError from_errno(int code);
    static IoError invalid_input(std::string text) { return { IoErrorKind::InvalidInput, std::move(text) }; }
    static IoError invalid_data(std::string text) { return { IoErrorKind::InvalidData, std::move(text) }; }
    // Bytes that are not UTF-8 where text was expected.
    static IoError not_utf8() { return invalid_data("is not UTF-8 text"); }
    static IoError read_only() { return { IoErrorKind::ReadOnly, "is read-only" }; }
    static IoError other(std::string text) { return { IoErrorKind::Other, std::move(text) }; }

    bool operator==(IoError const&) const = default;
};

// An error of the system, not yet put in words of its file.
inline bool is_errno(IoError const& error, int code)
{
    return error.code == code;
}

// Errors travel in messages that are copied, so they are shared, never duplicated.
using SharedIoError = std::shared_ptr<IoError const>;

inline SharedIoError share(IoError error)
{
    return std::make_shared<IoError const>(std::move(error));
}

}
