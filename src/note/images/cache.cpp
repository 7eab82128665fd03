/*
 * Keeps the sizes and decoded pixels of image files, doing file work as queued jobs so that
 * callers get an immediate answer. A path is first asked for its size, which records an entry and
 * queues a measurement; once that is ready, a draw queues the decoding and later draws receive the
 * pixels. Jobs run on a detached thread, or on the caller's thread through run_queued, and then
 * report through the notifier. One mutex guards the queue, entries and counters, and jobs release
 * it while they read files.
 */
#include "note/images/cache.hpp"

#include "note/images/decode.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#endif

namespace note::images {

namespace {

using Path = std::filesystem::path;
using Kind = ImageJob::Kind;

// The error_code overload keeps a missing or unreadable file from throwing; it yields none
// instead, which compares as a value of its own in Revalidate.
std::optional<FileTime> modified_time(Path const& path)
{
    std::error_code error;
    auto const time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return time;
}

void name_this_thread()
{
#ifdef __linux__
    // Linux limits a thread name to 15 characters and its terminator.
    pthread_setname_np(pthread_self(), "images");
#endif
}

}

struct ImageCache::State {
    // The constructor fills this and has_worker by position, so the two must stay first and in
    // this order.
    std::uint64_t const budget;
    bool const has_worker;

    mutable std::mutex mutex;
    std::condition_variable work_available;
    std::deque<ImageJob> queue;
    std::map<Path, ImageEntry> entries;
    // Equals the sum of bytes over all entries; change an entry's pixels through drop_handle so
    // that the two stay in step.
    std::uint64_t total_bytes { 0 };
    std::uint64_t use_clock { 0 };
    bool worker_started { false };
    std::function<void()> notify;

    // Outside the mutex: set by the thread after a job, cleared by the application.
    std::atomic<bool> pending { false };

    // With the mutex held.
    void drop_handle(ImageEntry& entry)
    {
        total_bytes -= entry.bytes;
        entry.bytes = 0;
        entry.handle.reset();
    }

    // With the mutex held: least recently drawn pixels go until the budget holds,
    // never those of `kept`.
    void keep_within_budget(ImageEntry const* kept)
    {
        // Each round scans all entries for the smallest last_used. If `kept` alone exceeds the
        // budget, nothing else is left to drop and the total stays above it.
        while (total_bytes > budget) {
            ImageEntry* oldest = nullptr;
            for (auto& [path, entry] : entries) {
                if (&entry != kept && entry.handle && (!oldest || entry.last_used < oldest->last_used))
                    oldest = &entry;
            }
            if (!oldest)
                return;
            drop_handle(*oldest);
        }
    }
};

ImageCache::ImageCache(std::uint64_t budget, bool has_worker)
    : m_state(std::make_unique<State>(budget, has_worker))
{
}

// Defined here because unique_ptr needs the complete State to delete it.
ImageCache::~ImageCache() = default;

ImageCache& ImageCache::shared()
{
    // Leaked on purpose: no destructor may run under the detached thread's wait.
    static ImageCache* const cache = new ImageCache(MEMORY_BUDGET, true);
    return *cache;
}

std::unique_ptr<ImageCache> ImageCache::without_worker(std::uint64_t budget)
{
    return std::unique_ptr<ImageCache>(new ImageCache(budget, false));
}

ImageSize ImageCache::size_of(Path const& path)
{
    std::unique_lock lock(m_state->mutex);
    auto found = m_state->entries.find(path);
    if (found != m_state->entries.end())
        return found->second.size;
    // Inserted before the lock is released, so a second call for the same path finds the entry and
    // queues no second measurement.
    m_state->entries.emplace(path, ImageEntry {});
    // enqueue takes the same mutex, which is not recursive; holding it here would deadlock.
    lock.unlock();
    enqueue({ Kind::Measure, path }, AT_BACK);
    return {};
}

std::optional<kit::Image> ImageCache::handle_for_draw(Path const& path)
{
    std::unique_lock lock(m_state->mutex);
    std::uint64_t const now = ++m_state->use_clock;
    auto found = m_state->entries.find(path);
    // An unknown path queues nothing here: size_of has to introduce it first.
    if (found == m_state->entries.end())
        return std::nullopt;
    ImageEntry& entry = found->second;
    entry.last_used = now;
    if (entry.handle)
        return entry.handle;
    // Pixels dropped for the budget leave the size Ready, so the next draw asks for them again. A
    // failed image is not retried, and reload_requested holds back repeats while a decode is
    // outstanding.
    if (entry.size.state != ImageState::Ready || entry.reload_requested)
        return std::nullopt;
    entry.reload_requested = true;
    lock.unlock();
    // At the front, so an image being drawn overtakes waiting measurements.
    enqueue({ Kind::Decode, path }, AT_FRONT);
    return std::nullopt;
}

void ImageCache::enqueue(ImageJob job, bool at_front)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (at_front)
            m_state->queue.push_front(std::move(job));
        else
            m_state->queue.push_back(std::move(job));
        // Checked under the mutex, so concurrent callers cannot start two threads. Without a
        // worker the job waits for run_queued.
        if (m_state->has_worker && !m_state->worker_started)
            start_worker();
    }
    m_state->work_available.notify_one();
}

void ImageCache::start_worker()
{
    try {
        // The thread keeps a bare `this`, so the cache must outlive it; the shared instance, the
        // one built with a worker, is never destroyed.
        std::thread([this] { load_worker(); }).detach();
        m_state->worker_started = true;
    } catch (std::system_error const&) {
        // FIXME: no thread now; the next job tries again and the queued ones wait.
    }
}

void ImageCache::resume_loading()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->entries.empty())
            return;
        // One waiting Revalidate covers every entry, so another would only repeat its file checks.
        for (ImageJob const& job : m_state->queue) {
            if (job.kind == Kind::Revalidate)
                return;
        }
    }
    enqueue({ Kind::Revalidate, {} }, AT_BACK);
}

void ImageCache::set_notifier(std::function<void()> notify)
{
    std::lock_guard lock(m_state->mutex);
    m_state->notify = std::move(notify);
    // A new listener has seen nothing yet: the next result is news to it.
    m_state->pending = false;
}

void ImageCache::clear_pending()
{
    m_state->pending = false;
}

void ImageCache::load_worker()
{
    name_this_thread();
    for (;;) {
        ImageJob job;
        {
            std::unique_lock lock(m_state->mutex);
            // The predicate guards against spurious wakeups and a queue that was filled before the
            // wait began.
            m_state->work_available.wait(lock, [&] { return !m_state->queue.empty(); });
            job = std::move(m_state->queue.front());
            m_state->queue.pop_front();
        }
        run_job(job);
        notify();
    }
}

// Runs jobs on the calling thread until the queue is empty, including those added meanwhile, and
// returns how many ran.
std::size_t ImageCache::run_queued()
{
    std::size_t ran = 0;
    for (;;) {
        ImageJob job;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->queue.empty())
                return ran;
            job = std::move(m_state->queue.front());
            m_state->queue.pop_front();
        }
        run_job(job);
        notify();
        ++ran;
    }
}

void ImageCache::notify()
{
    // Results are merged: three jobs finished before clear_pending make one call, since the second
    // and third find the flag set.
    if (m_state->pending.exchange(true))
        return;
    std::function<void()> notify;
    {
        std::lock_guard lock(m_state->mutex);
        // Copied so that the call happens without the mutex, letting the listener call back into
        // the cache.
        notify = m_state->notify;
    }
    if (notify)
        notify();
}

void ImageCache::run_job(ImageJob const& job)
{
    State& s = *m_state;
    switch (job.kind) {
    case Kind::Measure: {
        // Read before measuring: if the file changes in between, the older time is stored and the
        // next Revalidate notices the difference.
        std::optional<FileTime> const modified = modified_time(job.path);
        std::optional<PixelSize> const size = measure_file(job.path);
        std::lock_guard lock(s.mutex);
        auto found = s.entries.find(job.path);
        // Revalidate may have erased the entry while the job waited; the result is then discarded.
        if (found == s.entries.end())
            return;
        found->second.size = size ? ImageSize { ImageState::Ready, size->width, size->height } : ImageSize { ImageState::Failed, 0, 0 };
        found->second.modified = modified;
        return;
    }
    case Kind::Decode: {
        std::optional<Decoded> decoded = decode_file(job.path);
        std::lock_guard lock(s.mutex);
        auto found = s.entries.find(job.path);
        if (found == s.entries.end())
            return;
        ImageEntry& entry = found->second;
        entry.reload_requested = false;
        if (!decoded) {
            entry.size = { ImageState::Failed, 0, 0 };
            return;
        }
        entry.size = { ImageState::Ready, decoded->size.width, decoded->size.height };
        // Subtracts any earlier pixels first, so a second decode of the same path is not counted
        // twice.
        s.drop_handle(entry);
        // Four bytes per pixel: 1000 by 500 counts as 2,000,000.
        entry.bytes = 4ull * decoded->image.width() * decoded->image.height();
        entry.handle = std::move(decoded->image);
        s.total_bytes += entry.bytes;
        s.keep_within_budget(&entry);
        return;
    }
    case Kind::Revalidate: {
        std::vector<std::pair<Path, std::optional<FileTime>>> seen;
        {
            // Times are copied under the lock and compared with the files after its release, so
            // slow file access does not block drawing. Entries still loading are left out, as
            // their measurement is yet to come.
            std::lock_guard lock(s.mutex);
            for (auto const& [path, entry] : s.entries) {
                if (entry.size.state != ImageState::Loading)
                    seen.emplace_back(path, entry.modified);
            }
        }
        std::vector<Path> changed;
        for (auto const& [path, modified] : seen) {
            if (modified_time(path) != modified)
                changed.push_back(path);
        }
        std::lock_guard lock(s.mutex);
        for (Path const& path : changed) {
            auto found = s.entries.find(path);
            if (found == s.entries.end())
                continue;
            // Bytes must leave the total before the entry goes. With the entry erased, the next
            // size_of measures the file afresh.
            s.drop_handle(found->second);
            s.entries.erase(found);
        }
        return;
    }
    }
}

std::size_t ImageCache::queued_jobs() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->queue.size();
}

// Returns a copy, since the worker may change or erase the entry once the lock is released.
std::optional<ImageEntry> ImageCache::entry(Path const& path) const
{
    std::lock_guard lock(m_state->mutex);
    auto found = m_state->entries.find(path);
    if (found == m_state->entries.end())
        return std::nullopt;
    return found->second;
}

std::uint64_t ImageCache::total_bytes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->total_bytes;
}

void enqueue(ImageJob job, bool at_front)
{
    ImageCache::shared().enqueue(std::move(job), at_front);
}

void resume_loading()
{
    ImageCache::shared().resume_loading();
}

}
