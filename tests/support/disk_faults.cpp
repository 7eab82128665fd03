/*
 * Makes writes fail for real, through file permissions or a tiny mounted disk, and undoes it
 * again. Root ignores mode bits, so for root the immutable flag is used instead.
 */
#include "support/disk_faults.hpp"

#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

namespace fs = std::filesystem;

bool make_unwritable(fs::path const& folder, bool unwritable)
{
    // Mode bits keep a file neither from being moved nor removed.
    if (::geteuid() != 0)
        return fs::is_directory(folder) && ::chmod(folder.c_str(), unwritable ? 0555 : 0755) == 0;
    int fd = ::open(folder.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // Setting replaces the whole set of flags, so the present ones are read first and only the
    // immutable bit changes.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = unwritable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

bool make_full_disk(fs::path const& folder)
{
    fs::create_directory(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    // The filler is as large as the disk, 64 KiB.
    std::ofstream(folder / "filler") << std::string(64 * 1024, 'x');
    return true;
}

void free_full_disk(fs::path const& folder)
{
    // Passing an error code keeps a failed removal from throwing.
    std::error_code ignored;
    fs::remove(folder / "filler", ignored);
}

void remove_full_disk(fs::path const& folder)
{
    ::umount2(folder.c_str(), MNT_DETACH);
}

}
