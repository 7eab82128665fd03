#include "storage/private_file.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace storage {

WriteResult make_private_folder(Path const& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return base::Err { base::IoError::from_errno(error.value()) };
    if (::chmod(folder.c_str(), 0700) != 0)
        return base::Err { base::IoError::from_errno(errno) };
    return base::Ok {};
}

WriteResult write_private(Path const& path, std::string_view bytes)
{
    if (path.has_parent_path())
        if (auto folder = make_private_folder(path.parent_path()); !folder)
            return folder;
    // The write keeps the bits of the file it replaces, so an older, wider file is
    // narrowed first; a new one is narrowed once it is in place.
    (void)::chmod(path.c_str(), 0600);
    if (auto written = write_atomically(path, bytes); !written)
        return written;
    if (::chmod(path.c_str(), 0600) != 0)
        return base::Err { base::IoError::from_errno(errno) };
    return base::Ok {};
}

}
