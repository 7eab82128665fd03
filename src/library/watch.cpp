#include "library/watch.hpp"

#include "kit/core/subscription.hpp"
#include "library/file_names.hpp"
#include "library/watch_inotify.hpp"

#include <cerrno>
#include <poll.h>
#include <system_error>
#include <thread>

namespace library::watch {

namespace {

// How often a watcher without changes looks whether its stream is still wanted.
constexpr std::chrono::milliseconds STOP_CHECK { 250 };
// How often a watcher whose last batch has not been taken looks again.
constexpr std::chrono::milliseconds ROOM_CHECK { 5 };

int poll_timeout(std::optional<Collector::Clock::time_point> deadline)
{
    if (!deadline)
        return static_cast<int>(STOP_CHECK.count());
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Collector::Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, STOP_CHECK.count()));
}

// The application takes one batch at a time: the next waits until the last is
// taken, and changes meanwhile wait in the platform's queue for the next window
// (when that queue overflows, the next batch names the root). False when the
// receiver is gone.
bool send_when_taken(kit::core::Sender<WatchBatch> const& sender, WatchBatch batch)
{
    while (sender.queued() > 0) {
        if (sender.is_closed())
            return false;
        std::this_thread::sleep_for(ROOM_CHECK);
    }
    return sender.send(std::move(batch));
}

}

void on_event(EventQueue& queue, EventOrError event)
{
    if (!event)
        return;
    auto& change = *event;
    bool const closed_after_writing = change.access == AccessKind::Close && change.mode == AccessMode::Write;
    if (change.kind == EventKind::Access && !closed_after_writing)
        return;
    queue.push_back(std::move(change.paths));
}

bool is_hidden_below(Path const& path, Path const& root)
{
    auto rest = path_below(path, root);
    if (!rest)
        return false;
    for (auto const& part : *rest) {
        if (part.native().starts_with('.'))
            return true;
    }
    return false;
}

Collector::Collector(Path root)
    : m_root(std::move(root))
{
}

void Collector::add(std::vector<Path> const& paths, Clock::time_point now)
{
    if (!m_deadline)
        m_deadline = now + WINDOW;
    m_paths.insert(paths.begin(), paths.end());
}

std::optional<WatchBatch> Collector::take()
{
    m_deadline.reset();
    auto paths = std::exchange(m_paths, {});
    std::erase_if(paths, [&](Path const& path) { return is_hidden_below(path, m_root); });
    if (paths.empty())
        return std::nullopt;
    return WatchBatch { m_root, std::make_shared<std::vector<Path> const>(paths.begin(), paths.end()) };
}

void run(Path path, WatchMode mode, kit::core::Sender<WatchBatch> sender)
{
    Inotify platform(path, mode);
    if (!platform.is_open())
        return;
    if (mode == WatchMode::Recursive) {
        // A failure shows when the folder cannot be watched.
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
    }
    EventQueue queue;
    auto deliver = [&](EventOrError event) { on_event(queue, std::move(event)); };
    if (!platform.start(deliver))
        return;

    Collector collector(path);
    while (!sender.is_closed()) {
        pollfd ready { platform.fd(), POLLIN, 0 };
        int polled = ::poll(&ready, 1, poll_timeout(collector.deadline()));
        if (polled < 0 && errno != EINTR)
            return;
        if (polled > 0)
            platform.read_ready(deliver);
        auto now = Collector::Clock::now();
        for (; !queue.empty(); queue.pop_front())
            collector.add(queue.front(), now);
        if (collector.deadline() && now >= *collector.deadline()) {
            if (auto batch = collector.take(); batch && !send_when_taken(sender, std::move(*batch)))
                return;
        }
    }
}

kit::core::Subscription<WatchBatch> watch(Path path, WatchMode mode)
{
    auto key = "watch/" + std::to_string(static_cast<int>(mode)) + "/" + path.native();
    return kit::core::run_stream<WatchBatch>(std::move(key), [path = std::move(path), mode] {
        auto [sender, receiver] = kit::core::channel<WatchBatch>();
        try {
            std::thread([path, mode, sender = std::move(sender)]() mutable { run(path, mode, std::move(sender)); }).detach();
        } catch (std::system_error const&) {
            // FIXME: a watcher whose thread cannot start reports nothing, as one that cannot watch.
        }
        return std::move(receiver);
    });
}

}
