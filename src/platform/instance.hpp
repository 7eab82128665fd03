#pragma once

// One running instance per user. The first start holds a lock file and listens on a
// local socket in the user's private runtime folder, and holds the lock of its own
// folder too, where a link leads to that socket; a later start, with or without the
// runtime folder, writes its first argument to that socket and ends. Requests are the argument's bytes, ended by closing
// the connection; an empty one asks the running instance to come forward.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::instance {

// Requests longer than this are dropped unread.
inline constexpr std::size_t REQUEST_LIMIT = 64 * 1024;
inline constexpr int SEND_TRIES = 20;

struct Place {
    std::filesystem::path socket;
    std::filesystem::path lock;
};

// "tovra-" and the numeric user id.
std::string name();
// In $XDG_RUNTIME_DIR when that is a folder of this user that only they can enter;
// then in `fallback`, made when missing, when that is such a folder and no link. The
// first is where the socket is; a start without the runtime folder finds the running
// instance in the second. None, and the program runs without a single instance.
std::vector<Place> places(std::optional<std::filesystem::path> const& fallback);

// The listening side of the first instance: the held lock and the socket.
class Server {
public:
    Server(Server&& other) noexcept;
    Server& operator=(Server&&) = delete;
    ~Server();

    // Serves connections one after another until the socket fails. Each request of
    // this user, not too long, valid UTF-8, trimmed of white space, goes to `on_request`.
    void serve(std::function<void(std::string)> on_request);
    // Makes `serve`, on whichever thread it runs, return; the lock is held until the
    // server goes.
    void stop();

private:
    friend std::optional<Server> become_first(std::vector<Place> const&);
    Server(std::vector<int> locks, int socket)
        : m_locks(std::move(locks))
        , m_socket(socket)
    {
    }
    std::vector<int> m_locks {};
    int m_socket { -1 };
};

// Takes the lock of every place and listens at the first, removing a socket a crashed
// instance left and linking the other places' sockets to it; none when another
// instance holds any of the locks or the socket cannot be made.
std::optional<Server> become_first(std::vector<Place> const& places);

// Hands the argument to the instance running at any of the places: up to 20 tries,
// 50 ms apart. False when it was not delivered (the argument is not UTF-8, nobody
// listens, a write failed).
bool send_to_running(std::vector<Place> const& places, std::string_view argument);

// A received request's text: none when it is not UTF-8 or holds a NUL, which no path
// or link holds; trimmed of white space, so an empty text asks for activation.
std::optional<std::string> decode_request(std::string_view bytes);

}
