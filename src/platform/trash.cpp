#include "platform/trash.hpp"
#include "platform/words.hpp"

#if defined(_WIN32)
#include <QFile>
#else
#include "storage/storage.hpp"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(_WIN32)

base::Result<void, base::IoError> move_to_trash(std::filesystem::path const& path)
{
    QFile file(QString::fromStdWString(path.native()));
    if (file.moveToTrash())
        return base::Ok {};
    auto text = file.errorString().toStdString();
    return base::Err { base::IoError::other(text.empty() ? std::string(words::NOT_MOVED_TO_TRASH) : text) };
}

#else

namespace {

namespace fs = std::filesystem;

// The desktop's trash as its other tools read it: the entry goes into "files", and
// beside it into "info" a file that names where it came from. Names are bytes here,
// as the file system holds them, so a name that is not UTF-8 goes and comes back
// whole.
struct TrashFolder {
    fs::path root;
    // The Path key is relative to this folder, or absolute when it is empty.
    fs::path top {};
};

base::IoError last_error() { return base::IoError::from_errno(errno); }

bool make_private_folder(fs::path const& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The home trash, made with its parents when missing.
std::optional<fs::path> home_trash()
{
    auto data = storage::local_data_dir();
    if (!data)
        return std::nullopt;
    auto const trash = data->parent_path() / "Trash";
    std::error_code ignored;
    fs::create_directories(trash.parent_path(), ignored);
    if (!make_private_folder(trash))
        return std::nullopt;
    return trash;
}

// The top folder of the file system that holds `folder`: the last one up the tree on
// the same device.
fs::path top_of(fs::path folder, dev_t device)
{
    while (folder.has_relative_path()) {
        struct stat info { };
        auto const parent = folder.parent_path();
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// A trash on the entry's own file system: "$top/.Trash/$uid" when the administrator
// made ".Trash" a sticky folder, else "$top/.Trash-$uid".
std::optional<TrashFolder> trash_on_device(fs::path const& top)
{
    auto const uid = std::to_string(::getuid());
    struct stat shared { };
    auto const admin = top / ".Trash";
    if (::lstat(admin.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) && make_private_folder(admin / uid))
        return TrashFolder { admin / uid, top };
    if (make_private_folder(top / (".Trash-" + uid)))
        return TrashFolder { top / (".Trash-" + uid), top };
    return std::nullopt;
}

// Every byte but the unreserved ones and "/" is escaped, as other trash tools read it.
std::string percent_encoded(std::string const& path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        auto const byte = static_cast<unsigned char>(c);
        if ((std::isalnum(byte) && byte < 0x80) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0xf];
        }
    }
    return out;
}

std::string deletion_date()
{
    std::time_t const now = std::time(nullptr);
    std::tm local { };
    ::localtime_r(&now, &local);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// The n-th name for the entry in the trash: its own, then " 2", " 3" … before the extension.
std::string candidate(fs::path const& name, int n)
{
    if (n == 1)
        return name.native();
    return fmt::format("{} {}{}", name.stem().native(), n, name.extension().native());
}

}

base::Result<void, base::IoError> move_to_trash(std::filesystem::path const& path)
{
    auto const entry = fs::absolute(path).lexically_normal();
    struct stat info { };
    if (::lstat(entry.c_str(), &info) != 0)
        return base::Err { last_error() };
    auto const home = home_trash();
    if (!home)
        return base::Err { base::IoError::other(std::string(words::TRASH_NOT_MADE)) };
    TrashFolder trash { *home };
    struct stat home_info { };
    if (::stat(home->c_str(), &home_info) == 0 && home_info.st_dev != info.st_dev)
        if (auto own = trash_on_device(top_of(entry.parent_path(), info.st_dev)))
            trash = *own;
    if (!make_private_folder(trash.root / "files") || !make_private_folder(trash.root / "info"))
        return base::Err { base::IoError::other(std::string(words::TRASH_NOT_MADE)) };

    auto const key = trash.top.empty() ? entry : entry.lexically_relative(trash.top);
    auto const text = fmt::format("[Trash Info]\nPath={}\nDeletionDate={}\n", percent_encoded(key.native()), deletion_date());
    for (int n = 1; n < 10000; ++n) {
        auto const name = candidate(entry.filename(), n);
        auto const info_file = trash.root / "info" / (name + ".trashinfo");
        // The info file is made first and exclusively: it reserves the name.
        int fd = ::open(info_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return base::Err { last_error() };
        }
        auto const wrote = ::write(fd, text.data(), text.size());
        // A full disk says so, not only that the entry stayed.
        auto const write_error = wrote < 0 ? std::optional(last_error()) : std::nullopt;
        bool const written = wrote == static_cast<ssize_t>(text.size());
        ::close(fd);
        auto const target = trash.root / "files" / name;
        struct stat taken { };
        if (written && ::lstat(target.c_str(), &taken) == 0) {
            ::unlink(info_file.c_str());
            continue;
        }
        if (written && ::rename(entry.c_str(), target.c_str()) == 0)
            return base::Ok {};
        auto error = written ? last_error() : write_error.value_or(base::IoError::other(std::string(words::NOT_MOVED_TO_TRASH)));
        ::unlink(info_file.c_str());
        return base::Err { std::move(error) };
    }
    return base::Err { base::IoError::other(std::string(words::NOT_MOVED_TO_TRASH)) };
}

#endif

}
