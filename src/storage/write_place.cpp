#include "storage/write_place.hpp"

#include "storage/text_faults.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

namespace storage {

namespace {

namespace fs = std::filesystem;

fs::file_type type_at(fs::path const& path)
{
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type();
}

// A folder that is missing is made by the write, in the folder above it.
fs::path nearest_folder(fs::path folder)
{
    std::error_code ignored;
    while (!folder.empty() && !fs::is_directory(folder, ignored) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}

WritePlace write_place(fs::path const& file)
{
    auto const folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    WritePlace place;
    auto const existing = nearest_folder(folder);
    struct statvfs disk {};
    if (::statvfs(existing.c_str(), &disk) == 0)
        place.free_bytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    place.writable = ::access(existing.c_str(), W_OK) == 0;
    place.folder = type_at(folder);
    place.file = type_at(file);
    return place;
}

bool may_work_now(FailedWrite const& failed, WritePlace const& now)
{
    auto const& then = failed.place;
    if (now.writable != then.writable || now.folder != then.folder || now.file != then.file)
        return true;
    // Room is a reason only for a write that found none: other programs write and delete
    // on every disk all the time, which says nothing to a folder that is gone or refused.
    return failed.error == disk_full() && now.free_bytes > then.free_bytes && now.free_bytes >= failed.bytes;
}

}
