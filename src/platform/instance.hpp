#pragma once

// One running instance per user. The first start holds the lock of every place it can
// write in, its own folder among them, so the profile is held however the socket fares,
// and listens on a local socket at the first place where one can be made, the user's
// private runtime folder first; links at the other places lead to that socket. A later
// start finds a lock held and writes its first argument to that socket and ends; when it
// cannot reach the holder it ends all the same, saying so. A request is the argument's
// bytes as they are, whatever their encoding, ended by closing the sending side; an
// empty one asks the running instance to come forward. The instance answers with one
// byte, accepted or refused.

#include <chrono>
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
inline constexpr long ANSWER_SECONDS = 10;
inline constexpr char ACCEPTED = 'y';
inline constexpr char REFUSED = 'n';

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

// The first instance: the held locks, and the socket when one could be made.
class Server {
public:
    Server(Server&& other) noexcept;
    Server& operator=(Server&&) = delete;
    ~Server();

    // False when no place could hold a socket: the locks alone keep later starts out.
    bool listens() const { return m_socket >= 0; }
    // Serves connections one after another until the socket fails; at once without one. Each request of
    // this user that is not too long and decodes goes to `on_request`; each is answered.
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

// Takes the lock of every place whose lock file can be made and listens at the first
// place where a socket can be made (its path short enough, the file system one that
// holds sockets), removing a socket a crashed instance left and linking the other
// places' sockets to it; none only when another instance holds one of the locks.
std::optional<Server> become_first(std::vector<Place> const& places);

enum class Delivery {
    Delivered,
    // An instance runs but did not take the request: the start must not become another.
    Refused,
    // Nobody listens at any place: no instance runs, or the one holding the lock has no
    // socket this start can reach.
    NobodyListens,
};

// Hands the argument to the instance running at any of the places: up to 20 tries,
// 50 ms apart, then waits `patience` for the answer. An instance that answers later
// (it was stopped) drops the request, as it was refused.
Delivery send_to_running(std::vector<Place> const& places, std::string_view argument,
    std::chrono::milliseconds patience = std::chrono::seconds(ANSWER_SECONDS));

// A received request's path, its bytes as they came: none when it holds a NUL, which
// no path or link holds; empty, a request to come forward, when it is only blanks.
std::optional<std::string> decode_request(std::string_view bytes);

}
