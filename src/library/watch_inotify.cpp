/*
 * Translates inotify records into change events and hands them to the caller's callback. The state
 * that ties it together is the map from watch descriptor to folder path: starting fills it, and
 * each record is resolved through it, because a record carries only a descriptor and at most a
 * bare name. In recursive mode the records also change the map, as folders that appear are added
 * and folders moved away are forgotten. Starting therefore has to come before reading, and paths
 * are right only while the map follows every move.
 */
#include "library/watch_inotify.hpp"

#include "library/file_names.hpp"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace library::watch {

namespace {

// The kernel sends IN_IGNORED, IN_Q_OVERFLOW and IN_UNMOUNT unasked, so take_records handles them
// though this mask does not list them.
constexpr std::uint32_t WATCHED = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

ChangeEvent change(EventKind kind, Path path)
{
    return { kind, AccessKind::Any, AccessMode::Any, { std::move(path) } };
}

}

// IN_NONBLOCK is what lets the loop in read_ready end: a drained queue gives EAGAIN instead of
// blocking.
Inotify::Inotify(Path root, WatchMode mode)
    : m_root(std::move(root))
    , m_mode(mode)
    , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

Inotify::~Inotify()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Inotify::start(Deliver const& deliver)
{
    std::error_code error;
    auto status = std::filesystem::status(m_root, error);
    if (error || !std::filesystem::exists(status))
        return false;
    if (m_mode == WatchMode::Recursive) {
        add_tree(m_root, deliver, false);
    } else if (std::filesystem::is_directory(status)) {
        int wd = ::inotify_add_watch(m_fd, m_root.c_str(), WATCHED | IN_ONLYDIR);
        if (wd >= 0)
            m_folders[wd] = m_root;
    } else {
        auto folder = m_root.parent_path();
        // A bare name such as "a.md" has an empty parent, so "." is watched, but the map keeps the
        // empty path: joined with the record's name it gives "a.md" again, which equals m_file.
        int wd = ::inotify_add_watch(m_fd, (folder.empty() ? Path(".") : folder).c_str(), WATCHED | IN_ONLYDIR);
        if (wd >= 0)
            m_folders[wd] = folder;
        m_file = m_root;
    }
    return !m_folders.empty();
}

void Inotify::read_ready(Deliver const& deliver)
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                deliver(base::Err { base::IoError::from_errno(errno) });
            return;
        }
        if (got == 0)
            return;
        take_records({ buffer, static_cast<std::size_t>(got) }, deliver);
    }
}

void Inotify::take_records(std::span<char const> bytes, Deliver const& deliver)
{
    bool const recursive = m_mode == WatchMode::Recursive;
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= bytes.size()) {
        inotify_event record;
        std::memcpy(&record, bytes.data() + offset, sizeof record);
        char const* name_start = bytes.data() + offset + sizeof record;
        // The offset moves on before any `continue`, so a skipped record cannot stall the loop.
        // With a 16-byte header and len 16, the next record starts 32 bytes further.
        offset += sizeof record + record.len;
        if (offset > bytes.size())
            break;
        std::uint32_t const mask = record.mask;

        // An overflow record has descriptor -1, so it must be handled before the lookup, which
        // would drop it.
        if (mask & IN_Q_OVERFLOW) {
            // Changes were lost: the whole root may have changed, and folders made
            // meanwhile have no watch yet.
            deliver(change(EventKind::Other, m_root));
            if (recursive)
                add_tree(m_root, deliver, false);
            continue;
        }
        auto folder = m_folders.find(record.wd);
        // Records queued before forget_tree removed their watch still arrive; their folder is no
        // longer known.
        if (folder == m_folders.end())
            continue;
        if (mask & IN_IGNORED) {
            m_folders.erase(folder);
            continue;
        }
        // The name is padded with NULs to its record's length.
        Path path = folder->second;
        // Without a name the record is about the watched folder itself.
        if (record.len > 0)
            path /= std::string(name_start, strnlen(name_start, record.len));
        // The folder's watch also reports the file's siblings.
        if (m_file && path != *m_file)
            continue;
        bool const is_folder = mask & IN_ISDIR;

        if (mask & IN_CREATE) {
            deliver(change(EventKind::Create, path));
            if (recursive && is_folder)
                add_tree(path, deliver, true);
        }
        if (mask & IN_MOVED_FROM) {
            deliver(change(EventKind::Modify, path));
            // A watch stays with a folder that moves, so keeping it would report later changes
            // under the old path.
            if (recursive && is_folder)
                forget_tree(path);
        }
        if (mask & IN_MOVED_TO) {
            deliver(change(EventKind::Modify, path));
            if (recursive && is_folder)
                add_tree(path, deliver, true);
        }
        if (mask & (IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF))
            deliver(change(EventKind::Modify, path));
        if (mask & IN_CLOSE_WRITE)
            deliver(ChangeEvent { EventKind::Access, AccessKind::Close, AccessMode::Write, { path } });
        if (mask & (IN_DELETE | IN_DELETE_SELF | IN_UNMOUNT))
            deliver(change(EventKind::Remove, path));
    }
}

// Each folder is watched before it is listed, so an entry made in between is not missed, though it
// may be reported twice. Running this again over watched folders is fine: inotify returns the same
// descriptor, and the map entry is overwritten.
void Inotify::add_tree(Path const& folder, Deliver const& deliver, bool report)
{
    std::vector<Path> pending { folder };
    while (!pending.empty()) {
        auto current = std::move(pending.back());
        pending.pop_back();
        // Links to folders are not followed below the root, as the notebook's tree
        // does not follow them.
        std::uint32_t follow = current == m_root ? 0 : IN_DONT_FOLLOW;
        int wd = ::inotify_add_watch(m_fd, current.c_str(), WATCHED | IN_ONLYDIR | follow);
        if (wd < 0) {
            // One folder that fails does not stop the rest.
            deliver(base::Err { base::IoError::from_errno(errno) });
            continue;
        }
        m_folders[wd] = current;
        std::error_code error;
        for (std::filesystem::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
            auto const& entry = it->path();
            if (report)
                deliver(change(EventKind::Create, entry));
            std::error_code type_error;
            // Hidden folders are never reported, so they need no watch.
            if (it->is_directory(type_error) && !it->is_symlink(type_error) && !entry.filename().native().starts_with('.'))
                pending.push_back(entry);
        }
    }
}

void Inotify::forget_tree(Path const& folder)
{
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (path_below(it->second, folder)) {
            ::inotify_rm_watch(m_fd, it->first);
            // The IN_IGNORED that follows the removal finds no entry and is skipped.
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

}
