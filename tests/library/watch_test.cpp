/*
 * Checks the folder watcher from its parts up to real file changes. The first tests feed events,
 * paths and raw records straight into the filter, the collector and the inotify reader, with no
 * waiting. The others start the subscription's stream, change files in a temporary directory and
 * wait for the batches it sends. They first write a probe file until it is reported and let the
 * stream fall quiet, as a change made before the watch is in place may go unseen.
 */
#include "library/watch.hpp"

#include "kit/core/subscription.hpp"
#include "library/watch_inotify.hpp"
#include "storage/storage.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <set>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using library::watch::ChangeEvent;
using library::watch::EventKind;
using library::watch::WatchBatch;
using library::watch::WatchMode;
using Paths = std::vector<fs::path>;

// A watcher started as the application starts it, with its batches waited for.
class Watching {
public:
    Watching(fs::path path, WatchMode mode)
    {
        // Starting the stream by hand takes the single recipe the subscription holds; at and
        // std::get throw if it is absent or of another kind.
        auto recipes = library::watch::watch(std::move(path), mode).recipes();
        m_receiver.emplace(std::get<kit::core::sub::Run>(recipes.at(0).kind).start());
        // The wake comes from outside the waiting test thread, so the flag is set under the mutex.
        // The notification follows after unlocking, so the woken thread need not wait for the lock
        // again.
        m_receiver->set_wake([this] {
            {
                std::lock_guard lock(m_mutex);
                m_signalled = true;
            }
            m_woken.notify_all();
        });
    }

    // The next batch, or none when none comes within the time.
    std::optional<WatchBatch> next(std::chrono::milliseconds timeout = 10s)
    {
        // One fixed deadline covers the whole loop, so wakes that bring no batch do not extend the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The lock is held from here until the wait releases it. A wake in between blocks on
            // the mutex and sets the flag once the wait has begun, so it is not lost.
            m_signalled = false;
            // A drain can bring several batches. They are queued and given out one per call,
            // oldest first, so a later call may return without waiting.
            for (auto& message : m_receiver->drain())
                m_waiting.push_back(kit::core::take_message<WatchBatch>(std::move(message)));
            if (!m_waiting.empty()) {
                auto batch = std::move(m_waiting.front());
                m_waiting.pop_front();
                return batch;
            }
            if (!m_woken.wait_until(lock, deadline, [&] { return m_signalled; }))
                return std::nullopt;
        }
    }

    // Batches until `path` is named in one; the others before it are dropped.
    bool wait_for(fs::path const& path, std::chrono::milliseconds timeout = 10s)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Passes on just the time that is left. Should it round to zero, a batch already
            // queued is still returned.
            auto batch = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
            if (batch && std::find(batch->paths->begin(), batch->paths->end(), path) != batch->paths->end())
                return true;
        }
        return false;
    }

    // Changes `probe` until the watcher reports it, then lets its batches settle, so
    // what follows is seen from a watcher that is surely watching.
    void wait_until_watching(fs::path const& probe)
    {
        // A write before the watch exists is not reported, so the probe is rewritten with new
        // content up to 100 times. If none is seen the method goes on, and the expectations of the
        // calling test fail instead.
        for (int attempt = 0; attempt < 100; ++attempt) {
            test::write_file(probe, "probe " + std::to_string(attempt));
            if (wait_for(probe, 300ms))
                break;
        }
        // Reads until 400 ms pass without a batch, longer than the 150 ms window in the collector
        // test, so a late probe batch cannot be taken for the next change.
        while (next(400ms)) { }
    }

    // Waits until a batch is handed over, leaving it untaken.
    bool wait_until_handed_over(std::chrono::milliseconds timeout = 10s)
    {
        // Relies on an earlier call of next having left the flag clear; otherwise an old wake
        // would end the wait at once.
        std::unique_lock lock(m_mutex);
        return m_woken.wait_for(lock, timeout, [&] { return m_signalled; });
    }

private:
    // Guards the flag shared with the wake callback. The callback uses the mutex and the condition
    // variable, and members are destroyed in reverse order, so both must be declared before the
    // receiver.
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_signalled { false };
    std::deque<WatchBatch> m_waiting;
    std::optional<kit::core::Receiver> m_receiver; // last: dropped first
};

// No batch becomes an empty list, so a timeout shows as a failed comparison instead of a null
// dereference.
Paths batch_paths(std::optional<WatchBatch> const& batch)
{
    return batch ? *batch->paths : Paths {};
}

// The inotify instances this process holds.
int inotify_instances()
{
    int count = 0;
    for (auto const& entry : fs::directory_iterator("/proc/self/fd")) {
        // The descriptor of the directory listing itself is among the entries, and others may
        // close meanwhile. With the error code a failed read gives an empty path that matches
        // nothing, instead of throwing.
        std::error_code error;
        if (fs::read_symlink(entry.path(), error).native() == "anon_inode:inotify")
            ++count;
    }
    return count;
}

TEST(WatchOnEvent, PassesChangesAndClosesAfterWriting)
{
    using library::watch::AccessKind;
    using library::watch::AccessMode;
    struct Case {
        char const* name;
        library::watch::EventOrError event;
        bool queued;
    };
    // Given out of order on purpose: the queue must hold them as they came, since sorting is left
    // to the collector.
    Paths const paths { "/book/b.md", "/book/a.md" };
    auto access = [&](AccessKind kind, AccessMode mode) { return ChangeEvent { EventKind::Access, kind, mode, paths }; };
    // Of the access events just the close after writing passes, as the others change no content.
    // Errors are dropped, and vague kinds such as Any and Other do pass.
    Case const cases[] {
        { "error", base::Err { base::IoError::other("lost") }, false },
        { "any access", access(AccessKind::Any, AccessMode::Any), false },
        { "read", access(AccessKind::Read, AccessMode::Any), false },
        { "open for writing", access(AccessKind::Open, AccessMode::Write), false },
        { "close after reading", access(AccessKind::Close, AccessMode::Read), false },
        { "close after writing", access(AccessKind::Close, AccessMode::Write), true },
        { "other access", access(AccessKind::Other, AccessMode::Other), false },
        { "create", ChangeEvent { EventKind::Create, {}, {}, paths }, true },
        { "modify", ChangeEvent { EventKind::Modify, {}, {}, paths }, true },
        { "remove", ChangeEvent { EventKind::Remove, {}, {}, paths }, true },
        { "any", ChangeEvent { EventKind::Any, {}, {}, paths }, true },
        { "other", ChangeEvent { EventKind::Other, {}, {}, paths }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new queue per case, so one case's entry cannot hide another's.
        library::watch::EventQueue queue;
        library::watch::on_event(queue, c.event);
        if (c.queued) {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue.front(), paths);
        } else {
            EXPECT_TRUE(queue.empty());
        }
    }
}

TEST(WatchCollector, OneWindowOpensWithTheFirstChange)
{
    using Clock = library::watch::Collector::Clock;
    // Times are passed in as values, so the window is tested without sleeping and any starting
    // point will do.
    auto const t0 = Clock::time_point(10s);
    library::watch::Collector collector("/book");
    EXPECT_EQ(collector.deadline(), std::nullopt);
    // The window runs 150 ms from the first change. The second, at 100 ms, joins without moving
    // the end to 250 ms, so steady changes cannot put a batch off for good. The path named twice
    // appears once.
    collector.add({ "/book/c.md", "/book/a.md" }, t0);
    collector.add({ "/book/b.md", "/book/a.md" }, t0 + 100ms);
    EXPECT_EQ(collector.deadline(), t0 + 150ms);
    auto first = collector.take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->root, "/book");
    EXPECT_EQ(*first->paths, (Paths { "/book/a.md", "/book/b.md", "/book/c.md" }));

    // Taking the batch closed the window, so this change opens a new one: 200 + 150 gives 350 ms.
    collector.add({ "/book/d.md" }, t0 + 200ms);
    EXPECT_EQ(collector.deadline(), t0 + 350ms);
    EXPECT_EQ(batch_paths(collector.take()), (Paths { "/book/d.md" }));
    EXPECT_EQ(collector.deadline(), std::nullopt);
}

TEST(WatchCollector, PathsAreInComponentOrder)
{
    library::watch::Collector collector("/book");
    // Paths are compared part by part, so everything in folder a comes first, then a b, then
    // a-b.md, because a space sorts before a dash. As plain strings the slash would sort after
    // both, and folder a would come last.
    collector.add({ "/book/a b/x.md", "/book/a/z.md", "/book/a-b.md", "/book/a/y.md" }, {});
    EXPECT_EQ(batch_paths(collector.take()), (Paths { "/book/a/y.md", "/book/a/z.md", "/book/a b/x.md", "/book/a-b.md" }));
}

TEST(WatchCollector, HiddenPathsBelowTheRootNeverLeave)
{
    struct Case {
        fs::path path;
        bool hidden;
    };
    // Just the parts below the root count, and only a leading dot hides. A path outside the root
    // is not hidden, even with a dot, and /book.old shows that the root is matched by whole parts,
    // not as a text prefix.
    Case const cases[] {
        { "/book/notes/a.md", false },
        { "/book/.sync/state", true },
        { "/book/notes/.draft.md", true },
        { "/book/.assets/img/x.png", true },
        { "/book", false },
        { "/.other/x.md", false },
        { "/book.old/.x", false },
        { "/book/notes/a.md.", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(library::watch::is_hidden_below(c.path, "/book"), c.hidden);
    }
    library::watch::Collector collector("/book");
    // With nothing but hidden paths there is no empty batch to take and no deadline left to wait
    // for.
    collector.add({ "/book/.sync/state", "/book/notes/.draft.md" }, {});
    EXPECT_EQ(collector.take(), std::nullopt);
    EXPECT_EQ(collector.deadline(), std::nullopt);
}

TEST(WatchInotify, ALostQueueIsAChangeOfTheRoot)
{
    test::TempDir dir;
    // The records are made by hand and passed in directly, so the overflow need not be provoked.
    library::watch::Inotify platform(dir.path(), WatchMode::Recursive);
    std::vector<library::watch::EventOrError> events;
    auto deliver = [&](library::watch::EventOrError event) { events.push_back(std::move(event)); };
    ASSERT_TRUE(platform.start(deliver));
    // Zeroed records have a name length of 0, so no name bytes follow and the two headers lie back
    // to back, as in a buffer read from inotify.
    inotify_event records[2] {};
    // The kernel reports an overflow with descriptor -1, as it belongs to no single watch.
    records[0].wd = -1;
    records[0].mask = IN_Q_OVERFLOW;
    records[1].wd = 12345; // no watch of this process
    records[1].mask = IN_CREATE;
    platform.take_records({ reinterpret_cast<char const*>(records), sizeof records }, deliver);
    // The overflow gives one event naming the root, as it is unknown which files were affected.
    // The record with the unknown descriptor gives none.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0]);
    EXPECT_EQ(events[0]->kind, EventKind::Other);
    EXPECT_EQ(events[0]->paths, Paths { dir.path() });
}

TEST(WatchRecursive, ReportsCreateWriteRenameOverAndDelete)
{
    test::TempDir dir;
    Watching watching(dir.path(), WatchMode::Recursive);
    // After this the stream is quiet, so the next batch belongs to the write below.
    watching.wait_until_watching(dir / "probe.md");

    test::write_file(dir / "a.md", "one");
    // Creating, writing and closing the file are separate events, but they fall into one window
    // and name the path once.
    auto created = watching.next();
    EXPECT_EQ(batch_paths(created), Paths { dir / "a.md" });
    ASSERT_TRUE(created);
    EXPECT_EQ(created->root, dir.path());

    // A save through a temporary file and a rename over the note: many events, one
    // batch, the hidden temporary file left out.
    ASSERT_TRUE(storage::write_atomically(dir / "a.md", "two"));
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "a.md" });

    fs::remove(dir / "a.md");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "a.md" });
}

TEST(WatchRecursive, FollowsNewFolders)
{
    test::TempDir dir;
    Watching watching(dir.path(), WatchMode::Recursive);
    watching.wait_until_watching(dir / "probe.md");

    // The file may be made before the new folder has its watch; it is reported anyway.
    fs::create_directories(dir / "New" / "Deeper");
    test::write_file(dir / "New" / "Deeper" / "b.md", "b");
    // The folders and the file may be reported in different batches, so paths are gathered until
    // the file appears; a timeout ends the test through the assertion.
    std::set<fs::path> seen;
    while (!seen.contains(dir / "New" / "Deeper" / "b.md")) {
        auto batch = watching.next();
        ASSERT_TRUE(batch);
        seen.insert(batch->paths->begin(), batch->paths->end());
    }
    EXPECT_TRUE(seen.contains(dir / "New"));
    while (watching.next(400ms)) { }

    // This file comes after the folder is known, so it shows that the new folder has a watch of
    // its own and was not just searched once.
    test::write_file(dir / "New" / "Deeper" / "c.md", "c");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "New" / "Deeper" / "c.md" });

    // A folder moved in from outside is followed too.
    fs::create_directories(dir / ".." / (dir.path().filename().string() + "-outside") / "Moved");
    // A sibling of the watched folder is on the same file system, which a rename needs, and
    // carries its name, so other temporary folders do not clash with it.
    auto outside = dir.path().parent_path() / (dir.path().filename().string() + "-outside");
    fs::rename(outside / "Moved", dir / "Moved");
    fs::remove(outside);
    EXPECT_TRUE(watching.wait_for(dir / "Moved"));
    while (watching.next(400ms)) { }
    // The folder was moved as a whole, with no create event inside it, so a report for this file
    // shows that the watch was added on arrival.
    test::write_file(dir / "Moved" / "d.md", "d");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "Moved" / "d.md" });
}

TEST(WatchRecursive, LeavesHiddenFilesOut)
{
    test::TempDir dir;
    for (auto const* folder : { "notes", ".sync", ".assets" })
        fs::create_directory(dir / folder);
    Watching watching(dir.path(), WatchMode::Recursive);
    watching.wait_until_watching(dir / "probe.md");

    test::write_file(dir / ".sync" / "state", "s");
    test::write_file(dir / "notes" / ".draft.md", "d");
    test::write_file(dir / ".assets" / "x.png", "x");
    // The visible file is written last. Had a hidden write been reported, it would be in this
    // first batch or in one before it, and the comparison would fail.
    test::write_file(dir / "notes" / "a.md", "a");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "notes" / "a.md" });
}

TEST(WatchRecursive, AMissingFolderIsMadeAndWatched)
{
    test::TempDir dir;
    // Two levels are missing, so the parent has to be made as well.
    auto folder = dir / "a" / "b";
    Watching watching(folder, WatchMode::Recursive);
    watching.wait_until_watching(folder / "probe.md");
    EXPECT_TRUE(fs::is_directory(folder));
}

// A batch that is not taken holds the next one back, so the burst's changes wait
// in the platform's queue until it overflows.
TEST(WatchRecursive, ABurstBeyondTheQueueNamesEveryFileOrTheRoot)
{
    test::TempDir dir;
    fs::create_directory(dir / "burst");
    Watching watching(dir.path(), WatchMode::Recursive);
    watching.wait_until_watching(dir / "probe.md");
    test::write_file(dir / "first.md", "untaken");
    // The first batch is now with the receiver and stays there, which is what blocks the next one.
    ASSERT_TRUE(watching.wait_until_handed_over());
    test::write_file(dir / "second.md", "held back");
    // Spacing, not a check: the second window closes, and its batch waits.
    std::this_thread::sleep_for(2 * library::watch::WINDOW);

    // Creating, writing and closing a file can cause three records, so about 30,000 meet a kernel
    // queue that holds 16,384 by default. On a system with a much larger limit the last
    // expectation would fail.
    constexpr int FILES = 10'000;
    std::set<fs::path> expected;
    for (int i = 0; i < FILES; ++i) {
        auto path = dir / "burst" / ("n" + std::to_string(i) + ".md");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        expected.insert(path);
    }
    std::set<fs::path> seen;
    bool root_named = false;
    // Ends when every file has been named or when the root has, which stands for a change anywhere
    // below it. std::includes needs both ranges sorted alike, which the two sets provide.
    while (!root_named && !std::includes(seen.begin(), seen.end(), expected.begin(), expected.end())) {
        auto batch = watching.next(30s);
        ASSERT_TRUE(batch) << seen.size() << " of " << FILES << " files named";
        // Even a batch this large must keep the collector's promise: sorted and without repeats.
        EXPECT_TRUE(std::is_sorted(batch->paths->begin(), batch->paths->end()));
        EXPECT_EQ(std::adjacent_find(batch->paths->begin(), batch->paths->end()), batch->paths->end());
        seen.insert(batch->paths->begin(), batch->paths->end());
        root_named = seen.contains(dir.path());
    }
    // If all files were named without the root, nothing was lost and the overflow path was not
    // exercised, so that counts as a failure too.
    EXPECT_TRUE(root_named) << "the queue did not overflow";
}

TEST(WatchSingle, ReportsTheFileOnlyAndSurvivesARenameOver)
{
    test::TempDir dir;
    test::write_file(dir / "a.md", "a");
    Watching watching(dir / "a.md", WatchMode::Single);
    // The watched file serves as its own probe, since in this mode no other file is reported.
    watching.wait_until_watching(dir / "a.md");

    // Written first in the same folder, so it would show up in the next batch if siblings were not
    // filtered out.
    test::write_file(dir / "sibling.md", "s");
    // The rename puts a new file under the old name. A watch bound to the old file itself would go
    // silent after this, which the later write would reveal.
    ASSERT_TRUE(storage::write_atomically(dir / "a.md", "saved elsewhere"));
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "a.md" });
    // The watch outlived the rename over the file.
    test::write_file(dir / "a.md", "again");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "a.md" });
    fs::remove(dir / "a.md");
    EXPECT_EQ(batch_paths(watching.next()), Paths { dir / "a.md" });
}

TEST(WatchSingle, AMissingFileEndsAtOnce)
{
    test::TempDir dir;
    // A thread's join has no time limit, so the promise is what lets the test wait at most ten
    // seconds for the watcher to end.
    std::promise<void> done;
    std::thread watcher;
    // The test keeps no sender of its own, so the stream ends with the watcher.
    auto receiver = [&] {
        // The thread takes its own copy of the sender, and the one here dies when the lambda
        // returns. A copy left in the test would keep the channel open.
        auto [sender, receiver] = kit::core::channel<WatchBatch>();
        watcher = std::thread([&, sender] {
            library::watch::run(dir / "missing.md", WatchMode::Single, sender);
            done.set_value();
        });
        // A structured binding is not moved implicitly on return, so the move is spelled out.
        return std::move(receiver);
    }();
    EXPECT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    // The promise is fulfilled while the thread still holds its sender. Only after the join is
    // that copy surely gone, so the check for the end of the stream must follow it.
    watcher.join();
    EXPECT_TRUE(receiver.is_finished());
    // A missing file is not created, unlike the missing folder in recursive mode.
    EXPECT_FALSE(fs::exists(dir / "missing.md"));
}

TEST(WatchStream, StopsWhenNoLongerAskedForAndStartsAfresh)
{
    test::TempDir dir;
    // Counted relative to the start, so instances held by anything else in the process do not
    // matter.
    int const before = inotify_instances();
    {
        Watching watching(dir.path(), WatchMode::Recursive);
        watching.wait_until_watching(dir / "probe.md");
        // One watcher holds one inotify instance, so its release can be read from the count.
        EXPECT_EQ(inotify_instances(), before + 1);
    }
    // Dropping the receiver does not wait for the watcher to finish, so the count is polled until
    // it falls back or ten seconds have passed.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (inotify_instances() != before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(inotify_instances(), before);

    test::write_file(dir / "while-stopped.md", "x");
    // The same path and mode are asked for again, and the new stream has to report changes as the
    // first did.
    Watching again(dir.path(), WatchMode::Recursive);
    again.wait_until_watching(dir / "probe.md");
    test::write_file(dir / "later.md", "y");
    EXPECT_EQ(batch_paths(again.next()), Paths { dir / "later.md" });
}

TEST(WatchStream, IsIdentifiedByPathAndMode)
{
    // Both values go into the identity: the same pair compares equal, and a change in either one
    // makes it differ. Nothing is started here, so the paths need not exist.
    auto identity = [](fs::path path, WatchMode mode) { return library::watch::watch(std::move(path), mode).recipes().at(0).identity; };
    EXPECT_EQ(identity("/book", WatchMode::Recursive), identity("/book", WatchMode::Recursive));
    EXPECT_NE(identity("/book", WatchMode::Recursive), identity("/book", WatchMode::Single));
    EXPECT_NE(identity("/book", WatchMode::Recursive), identity("/other", WatchMode::Recursive));
}

}
