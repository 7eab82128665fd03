#include "storage.hpp"

#include "base/siphash.hpp"
#include "storage/text_faults.hpp"
#include "unicode/utf8.hpp"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace storage {

namespace {

constexpr std::string_view APP_FOLDER = "Tovra";

std::atomic<std::uint64_t> g_temp_counter { 0 };

base::IoError last_error()
{
    return base::IoError::from_errno(errno);
}

// The longest name a folder entry can have here, in bytes.
constexpr std::size_t LONGEST_NAME = 255;

// The name's bytes become text lossily: invalid sequences are U+FFFD. A long name is
// cut (at a character) so that the temporary name still fits where the file fits;
// the process id and the counter keep it unique.
std::string temp_name_for(Path const& file_name)
{
    auto suffix = fmt::format(".{}-{}.tmp", ::getpid(), g_temp_counter.fetch_add(1));
    auto name = unicode::from_utf8_lossy(file_name.native());
    std::size_t room = LONGEST_NAME - 1 - suffix.size();
    if (name.size() > room)
        name.resize(unicode::floor_char_boundary(name, room));
    return "." + name + suffix;
}

// A temporary name left behind by a process that ended (with this one's id) is not
// taken over; the next counter value gives a fresh name.
constexpr int TEMP_NAME_TRIES = 16;

Path resolve_target(Path const& path)
{
    std::error_code error;
    auto resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved;
}

bool has_file_name(Path const& path)
{
    auto name = path.filename();
    return !name.empty() && name != "." && name != "..";
}

WriteResult write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return base::Err { last_error() };
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return base::Ok {};
}

enum class Replace {
    Yes,
    No,
};

// `mode_from`, when given, is the file whose permission bits the new file takes.
WriteResult write_through_temp(Path const& target, std::string_view bytes, Replace replace, Path const* mode_from)
{
    if (!has_file_name(target))
        return base::Err { not_a_file() };
    Path temp;
    int fd = -1;
    for (int attempt = 0; attempt < TEMP_NAME_TRIES && fd < 0; ++attempt) {
        temp = target.parent_path() / temp_name_for(target.filename());
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    auto fail = [&](base::IoError error) -> WriteResult {
        if (fd >= 0)
            ::close(fd);
        // The temporary file may not even exist; whatever this gives is dropped.
        ::unlink(temp.c_str());
        return base::Err { std::move(error) };
    };
    if (fd < 0)
        return fail(last_error());
    if (auto written = write_all(fd, bytes); !written)
        return fail(written.error());
    struct stat mode_stat { };
    if (mode_from && ::stat(mode_from->c_str(), &mode_stat) == 0)
        ::fchmod(fd, mode_stat.st_mode & 07777);
    if (::fdatasync(fd) != 0)
        return fail(last_error());
    if (replace == Replace::Yes) {
        if (::rename(temp.c_str(), target.c_str()) != 0)
            return fail(last_error());
    } else if (auto linked = rename_without_replacing(temp, target); !linked) {
        return fail(linked.error());
    }
    ::close(fd);
    return base::Ok {};
}

// A file nobody may write, or this user may not: renaming over it would still work
// in a folder the user may write, and would undo what the user chose.
bool is_read_only(Path const& target)
{
    struct stat info { };
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return (info.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES);
}

std::optional<Path> xdg_dir(char const* variable, char const* fallback_under_home)
{
    // The base-directory rules ignore relative values.
    if (char const* value = std::getenv(variable); value && value[0] == '/')
        return Path(value) / APP_FOLDER;
    char const* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::nullopt;
    return Path(home) / fallback_under_home / APP_FOLDER;
}

}

WriteResult rename_without_replacing(Path const& from, Path const& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return base::Ok {};
    if (errno != EINVAL && errno != ENOSYS)
        return base::Err { last_error() };
    // File systems without the flag still refuse to replace through link(), which
    // only files can take.
    struct stat info { };
    if (::lstat(from.c_str(), &info) != 0)
        return base::Err { last_error() };
    if (S_ISDIR(info.st_mode))
        return base::Err { base::IoError::from_errno(EINVAL) };
    if (::link(from.c_str(), to.c_str()) != 0)
        return base::Err { last_error() };
    ::unlink(from.c_str());
    return base::Ok {};
}

WriteResult write_atomically(Path const& path, std::string_view bytes)
{
    // "a/.." names a folder even when resolving turns it into one with a name.
    if (!has_file_name(path))
        return base::Err { not_a_file() };
    auto target = resolve_target(path);
    if (is_read_only(target))
        return base::Err { base::IoError::read_only() };
    return write_through_temp(target, bytes, Replace::Yes, &target);
}

WriteResult write_new_file(Path const& path, std::string_view bytes)
{
    return write_through_temp(path, bytes, Replace::No, nullptr);
}

WriteResult write_new_copy(Path const& path, std::string_view bytes, Path const& original)
{
    return write_through_temp(path, bytes, Replace::No, &original);
}

WriteResult create_new_folder(Path const& path)
{
    if (::mkdir(path.c_str(), 0777) != 0)
        return base::Err { last_error() };
    return base::Ok {};
}

FolderLock::FolderLock(Path const& folder)
    : m_fd(::open((folder.empty() ? Path(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

FolderLock::~FolderLock()
{
    // Closing the folder ends the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

base::Result<std::string, base::IoError> read_file(Path const& path)
{
    // Opened first and asked afterwards, so what is read is what was checked; without
    // blocking, so a named pipe in the way cannot stall the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return base::Err { last_error() };
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return base::Err { not_a_file() };
    }
    // Read straight into the string, sized from the file; a file that grew meanwhile
    // is read on to its end.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            auto error = last_error();
            ::close(fd);
            return base::Err { std::move(error) };
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    bytes.resize(length);
    ::close(fd);
    return bytes;
}

std::optional<Metadata> metadata(Path const& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    auto since_epoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Metadata { S_ISDIR(info.st_mode), Time(std::chrono::duration_cast<Time::duration>(since_epoch)),
        { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino) } };
}

std::uint64_t content_hash(std::string_view bytes)
{
    return base::siphash13(bytes);
}

base::Result<DiskState, base::IoError> compare_with_disk(Path const& path, std::string_view bytes, std::optional<std::uint64_t> known_hash)
{
    auto on_disk = read_file(path);
    if (!on_disk) {
        if (on_disk.error().kind == base::IoErrorKind::NotFound)
            return DiskState::Differs;
        return base::Err { std::move(on_disk).error() };
    }
    if (*on_disk == bytes)
        return DiskState::Same;
    if (known_hash && content_hash(*on_disk) != *known_hash)
        return DiskState::Changed;
    return DiskState::Differs;
}

std::optional<Path> config_dir()
{
    return xdg_dir("XDG_CONFIG_HOME", ".config");
}

std::optional<Path> local_data_dir()
{
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}

std::optional<Path> app_data_file(std::string_view name)
{
    auto local = local_data_dir();
    if (!local)
        return std::nullopt;
    auto new_place = *local / name;
    auto config = config_dir();
    if (!config)
        return new_place;
    auto old_place = *config / name;
    if (old_place == new_place)
        return new_place;
    if (metadata(new_place) || !metadata(old_place))
        return new_place;
    std::error_code error;
    // Every failure of the move is ignored: the local place is the answer either way.
    std::filesystem::create_directories(new_place.parent_path(), error);
    std::filesystem::rename(old_place, new_place, error);
    if (error && std::filesystem::copy_file(old_place, new_place, error))
        std::filesystem::remove(old_place, error);
    return new_place;
}

// ---- Ordered writes of one path ----

namespace {

struct PathQueue {
    std::uint64_t next_ticket { 0 };
    std::uint64_t serving { 0 };
    std::set<std::uint64_t> ended;
};

struct Queues {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, PathQueue> by_path;
};

Queues& queues()
{
    static Queues instance;
    return instance;
}

std::string queue_key(Path const& path)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal().native();
}

}

WriteTurn take_write_turn(Path const& path)
{
    auto key = queue_key(path);
    auto& q = queues();
    std::lock_guard lock(q.mutex);
    auto ticket = q.by_path[key].next_ticket++;
    return WriteTurn(std::move(key), ticket);
}

WriteTurn::WriteTurn(WriteTurn&& other) noexcept
    : m_key(std::move(other.m_key))
    , m_ticket(other.m_ticket)
    , m_held(std::exchange(other.m_held, false))
{
}

WriteTurn& WriteTurn::operator=(WriteTurn&& other) noexcept
{
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_ticket = other.m_ticket;
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

WriteTurn::~WriteTurn()
{
    release();
}

void WriteTurn::wait() const
{
    if (!m_held)
        return;
    auto& q = queues();
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&] { return q.by_path[m_key].serving == m_ticket; });
}

bool WriteTurn::is_current() const
{
    if (!m_held)
        return true;
    auto& q = queues();
    std::lock_guard lock(q.mutex);
    return q.by_path[m_key].serving == m_ticket;
}

void WriteTurn::release()
{
    if (!std::exchange(m_held, false))
        return;
    auto& q = queues();
    {
        std::lock_guard lock(q.mutex);
        auto found = q.by_path.find(m_key);
        auto& queue = found->second;
        queue.ended.insert(m_ticket);
        // A turn may end before its predecessors (dropped unused); the queue moves on
        // only past a run of ended turns.
        while (!queue.ended.empty() && *queue.ended.begin() == queue.serving) {
            queue.ended.erase(queue.ended.begin());
            ++queue.serving;
        }
        if (queue.serving == queue.next_ticket)
            q.by_path.erase(found);
    }
    q.changed.notify_all();
}

WriteResult write_in_turn(WriteTurn turn, Path const& path, std::string_view bytes)
{
    turn.wait();
    return write_atomically(path, bytes);
}

}
