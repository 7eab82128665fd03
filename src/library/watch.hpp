#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kit::core {
template<typename T>
class Sender;
template<typename M>
class Subscription;
}

// Tells the application which files changed on disk: one watcher per watched path
// gathers what the platform reports over a short window into one batch of sorted,
// unique paths without hidden files.
namespace library::watch {

using Path = std::filesystem::path;

enum class WatchMode : std::uint8_t {
    Recursive = 0, // the folder and everything below it; a missing folder is made first
    Single = 1, // the path itself only
};

struct WatchBatch {
    Path root; // the path the watcher was started with
    std::shared_ptr<std::vector<Path> const> paths; // sorted, unique, never empty
};

// A change as the platform watcher reports it.
enum class EventKind : std::uint8_t {
    Any,
    Access,
    Create,
    Modify, // renames included
    Remove,
    Other,
};
enum class AccessKind : std::uint8_t {
    Any,
    Read,
    Open,
    Close,
    Other,
};
enum class AccessMode : std::uint8_t {
    Any,
    Execute,
    Read,
    Write,
    Other,
};
struct ChangeEvent {
    EventKind kind { EventKind::Any };
    AccessKind access { AccessKind::Any }; // for Access
    AccessMode mode { AccessMode::Any }; // for an open or close
    std::vector<Path> paths;
};
using EventOrError = base::Result<ChangeEvent, base::IoError>;

// The lists of paths waiting to be gathered into the next batch.
using EventQueue = std::deque<std::vector<Path>>;

// Queues the paths of an event that counts: errors are dropped, and so are accesses
// other than a close after writing.
void on_event(EventQueue& queue, EventOrError event);

// How long a window stays open after the change that opened it.
inline constexpr std::chrono::milliseconds WINDOW { 150 };

// Gathers the paths of one window into a batch.
class Collector {
public:
    using Clock = std::chrono::steady_clock;

    explicit Collector(Path root);

    // The first paths after a batch open the next window; later ones join it.
    void add(std::vector<Path> const& paths, Clock::time_point now);
    // When the open window closes, if one is open.
    std::optional<Clock::time_point> deadline() const { return m_deadline; }
    // Closes the window: the batch of its paths, none when only hidden ones changed.
    std::optional<WatchBatch> take();

private:
    Path m_root;
    std::set<Path> m_paths;
    std::optional<Clock::time_point> m_deadline;
};

// Whether the path lies below the root with a part beginning with "." there.
bool is_hidden_below(Path const& path, Path const& root);

// The watcher body: watches the path until its receiver is gone; it ends silently
// when the path cannot be watched. Blocks the calling thread.
void run(Path path, WatchMode mode, kit::core::Sender<WatchBatch> sender);

// The stream of batches of one path, identified by the path and the mode; the
// watcher runs on a thread of its own while the application asks for the stream.
kit::core::Subscription<WatchBatch> watch(Path path, WatchMode mode);

}
