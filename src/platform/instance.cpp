#include "platform/instance.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace platform::instance {

namespace {

std::optional<sockaddr_un> address_of(std::filesystem::path const& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    auto const text = path.string();
    if (text.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto const n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool is_peer_of_this_user(int fd)
{
    ucred credentials {};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// The whole request, or none when it is longer than the limit or reading failed.
std::optional<std::string> read_request(int fd)
{
    std::string bytes;
    char buffer[4096];
    while (true) {
        auto const n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > REQUEST_LIMIT)
            return std::nullopt;
    }
}

// A folder of this user's that nobody else may enter; `query` is stat to follow a
// link, lstat to refuse one.
bool is_private_folder(char const* folder, int (*query)(char const*, struct stat*))
{
    struct stat info {};
    return query(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

// A socket listening at the path, or -1 when none can be made there; a socket file
// there was left by an instance that has ended, since the caller holds the lock.
int listen_at(std::filesystem::path const& path)
{
    auto const address = address_of(path);
    if (!address)
        return -1;
    ::unlink(path.c_str());
    int const fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    auto const old_mask = ::umask(0077);
    bool const bound = ::bind(fd, reinterpret_cast<sockaddr const*>(&*address), sizeof(*address)) == 0;
    ::umask(old_mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}

std::string name()
{
    return "tovra-" + std::to_string(::getuid());
}

std::vector<Place> places(std::optional<std::filesystem::path> const& fallback)
{
    auto at = [](std::filesystem::path const& folder) { return Place { folder / name(), folder / (name() + ".lock") }; };
    std::vector<Place> found;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && is_private_folder(runtime, ::stat))
        found.push_back(at(runtime));
    // Without a runtime folder every start would be an instance of its own, and all of
    // them would write the same settings and unsaved work; a start with one must find
    // an instance that started without it.
    if (!fallback || !fallback->is_absolute())
        return found;
    std::error_code ignored;
    std::filesystem::create_directories(fallback->parent_path(), ignored);
    (void)::mkdir(fallback->c_str(), 0700);
    if (!is_private_folder(fallback->c_str(), ::lstat))
        return found;
    auto own = at(*fallback);
    if (found.empty() || !std::filesystem::equivalent(found.front().socket.parent_path(), *fallback, ignored))
        found.push_back(std::move(own));
    return found;
}

Server::Server(Server&& other) noexcept
    : m_locks(std::exchange(other.m_locks, {}))
    , m_socket(std::exchange(other.m_socket, -1))
{
}

Server::~Server()
{
    if (m_socket >= 0)
        ::close(m_socket);
    for (int lock : m_locks)
        ::close(lock);
}

std::optional<Server> become_first(std::vector<Place> const& places)
{
    std::vector<int> locks;
    auto give_up = [&] {
        for (int lock : locks)
            ::close(lock);
        return std::nullopt;
    };
    std::vector<Place const*> held;
    for (auto const& each : places) {
        int const lock = ::open(each.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A place where nothing can be written (a read-only runtime folder) serves nobody;
        // the others still hold the profile.
        if (lock < 0)
            continue;
        locks.push_back(lock);
        // The lock ends with the process that holds it, so a crash leaves none behind.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0)
            return give_up();
        held.push_back(&each);
    }
    for (auto const* place : held) {
        if (int const fd = listen_at(place->socket); fd >= 0) {
            // A start that knows only another place reaches this socket through a link there.
            for (auto const* other : held) {
                if (other == place)
                    continue;
                ::unlink(other->socket.c_str());
                (void)::symlink(place->socket.c_str(), other->socket.c_str());
            }
            return Server(std::move(locks), fd);
        }
    }
    return Server(std::move(locks), -1);
}

void Server::serve(std::function<void(std::string)> on_request)
{
    while (listens()) {
        int const client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (is_peer_of_this_user(client)) {
            auto bytes = read_request(client);
            auto text = bytes ? decode_request(*bytes) : std::nullopt;
            // The answer goes before the request is handed on, so the later start never
            // waits for the application. A start that gave up waiting (this instance was
            // stopped) shut its reading side and told the user nothing was opened: the
            // answer then fails, and the request is dropped, so that stays true.
            char const answer = text ? ACCEPTED : REFUSED;
            bool const heard = ::send(client, &answer, 1, MSG_NOSIGNAL) == 1;
            if (text && heard)
                on_request(std::move(*text));
        }
        ::close(client);
    }
}

void Server::stop()
{
    if (!listens())
        return;
    // A listening socket shut down fails the `accept` that waits on it.
    ::shutdown(m_socket, SHUT_RDWR);
}

Delivery send_to_running(std::vector<Place> const& places, std::string_view argument, std::chrono::milliseconds patience)
{
    std::vector<sockaddr_un> addresses;
    for (auto const& place : places)
        if (auto address = address_of(place.socket))
            addresses.push_back(*address);
    if (addresses.empty())
        return Delivery::NobodyListens;
    for (int attempt = 0; attempt < SEND_TRIES; ++attempt) {
        for (auto const& address : addresses) {
            int const fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return Delivery::NobodyListens;
            if (::connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof(address)) == 0) {
                // An instance listens: from here on this start never becomes another one,
                // and an instance that does not answer is taken to refuse.
                auto const ms = patience.count();
                timeval const wait { static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000) };
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
                bool const written = write_all(fd, argument) && ::shutdown(fd, SHUT_WR) == 0;
                char answer = REFUSED;
                ssize_t got = 0;
                do
                    got = ::recv(fd, &answer, 1, 0);
                while (got < 0 && errno == EINTR);
                if (got < 0) {
                    // Given up: with the reading side shut, an answer the instance sends
                    // from now on fails there, and it drops the request. One that came
                    // before is read all the same.
                    ::shutdown(fd, SHUT_RD);
                    got = ::recv(fd, &answer, 1, MSG_DONTWAIT);
                    if (got == 0)
                        got = -1;
                }
                ::close(fd);
                // An instance that closes without an answer read the request as it always has.
                if (got == 0 && written)
                    return Delivery::Delivered;
                return got == 1 && answer == ACCEPTED ? Delivery::Delivered : Delivery::Refused;
            }
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Delivery::NobodyListens;
}

std::optional<std::string> decode_request(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (bytes.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos)
        return std::string();
    return std::string(bytes);
}

}
