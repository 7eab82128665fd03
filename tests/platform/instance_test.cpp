// The single instance over a local socket: election, hand-over, and what the server
// refuses.

#include "platform/instance.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform::instance;

struct InstanceFixture : testing::Test {
    test::TempDir dir;
    Place place { dir / "tovra-test", dir / "tovra-test.lock" };
};

// Serves one instance on a thread and collects what it hands over; the thread ends
// with it.
struct Serving {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> requests;
    Server server;
    std::thread thread;

    explicit Serving(Server served)
        : server(std::move(served))
        , thread([this] {
            server.serve([this](std::string r) {
                {
                    std::lock_guard lock(mutex);
                    requests.push_back(std::move(r));
                }
                arrived.notify_all();
            });
        })
    {
    }
    ~Serving()
    {
        server.stop();
        thread.join();
    }
    // Waits until `n` requests arrived, at most two seconds.
    std::vector<std::string> wait_for(std::size_t n)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(2), [&] { return requests.size() >= n; });
        return requests;
    }
};

TEST(InstanceName, IsTheProductAndTheNumericUser)
{
    EXPECT_EQ(name(), "tovra-" + std::to_string(::getuid()));
}

TEST(InstancePlace, APrivateRuntimeFolderElseAFolderOfTheUsersOwn)
{
    test::TempDir dir;
    char const* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string const restore = saved ? saved : "";
    auto const runtime = dir / "run";
    std::filesystem::create_directory(runtime);
    auto const own = dir / "data" / "instance";
    auto const elsewhere = dir / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    struct Case {
        char const* name;
        std::optional<std::string> runtime;
        mode_t mode;
        std::function<void()> prepare;
        std::optional<std::filesystem::path> fallback;
        std::vector<std::filesystem::path> found;
    };
    auto nothing = [] {};
    auto remove_own = [&] { std::filesystem::remove_all(own); };
    for (auto const& c : std::vector<Case> {
             { "private, then the own folder", runtime.string(), 0700, nothing, own, { runtime, own } },
             { "private, no own folder", runtime.string(), 0700, nothing, std::nullopt, { runtime } },
             { "readable by others", runtime.string(), 0755, remove_own, own, { own } },
             { "relative", "run", 0700, remove_own, own, { own } },
             { "unset: the own folder is made", std::nullopt, 0700, remove_own, own, { own } },
             { "unset: the own folder is there", std::nullopt, 0700, nothing, own, { own } },
             { "unset: the own folder is open to others", std::nullopt, 0700, [&] { ::chmod(own.c_str(), 0755); }, own, {} },
             { "unset: the own folder is a link", std::nullopt, 0700, [&] {
                  remove_own();
                  std::filesystem::create_directory_symlink(elsewhere, own);
              }, own, {} },
             { "unset: no own folder", std::nullopt, 0700, nothing, std::nullopt, {} },
             { "unset: a relative own folder", std::nullopt, 0700, nothing, std::filesystem::path("data/instance"), {} } }) {
        SCOPED_TRACE(c.name);
        ::chmod(runtime.c_str(), c.mode);
        c.prepare();
        if (c.runtime)
            ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        auto found = places(c.fallback);
        ASSERT_EQ(found.size(), c.found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].socket, c.found[i] / name());
            EXPECT_EQ(found[i].lock, c.found[i] / (name() + ".lock"));
        }
    }
    ::chmod(runtime.c_str(), 0700);
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(InstanceFixture, TheFirstStartServesAndLaterOnesHandOver)
{
    auto first = become_first({ place });
    ASSERT_TRUE(first);
    // While the first holds the lock no other start becomes first.
    EXPECT_FALSE(become_first({ place }));
    {
        Serving serving(std::move(*first));
        EXPECT_EQ(send_to_running({ place }, "/notes/Other.tovra"), Delivery::Delivered);
        EXPECT_EQ(send_to_running({ place }, ""), Delivery::Delivered);
        EXPECT_EQ(serving.wait_for(2), (std::vector<std::string> { "/notes/Other.tovra", "" }));
    }
    // Serving ended with its thread, so the server and its lock are gone.
    EXPECT_TRUE(become_first({ place }));
}

// Every request a later start can make reaches the running instance byte for byte,
// or is refused there, which the later start hears: it never runs as a second
// instance once one listens.
TEST_F(InstanceFixture, RequestsArriveByteForByteOrAreRefused)
{
    auto first = become_first({ place });
    ASSERT_TRUE(first);
    Serving serving(std::move(*first));
    struct Case {
        char const* name;
        std::string argument;
        Delivery delivery;
        std::optional<std::string> arrives;
    };
    std::string const longest(REQUEST_LIMIT, 'a');
    std::vector<Case> const cases {
        { "a plain path", "/notes/Plan.md", Delivery::Delivered, "/notes/Plan.md" },
        { "a name that is not UTF-8", "/notes/Nu\xe9.md", Delivery::Delivered, "/notes/Nu\xe9.md" },
        { "a newline and a tab in the name", "/notes/a\nb\tc.md", Delivery::Delivered, "/notes/a\nb\tc.md" },
        { "blanks around the name", " /notes/x.md\n", Delivery::Delivered, " /notes/x.md\n" },
        { "a link with escapes", "file:///notes/a%20b%E9.md", Delivery::Delivered, "file:///notes/a%20b%E9.md" },
        { "longer than one read", longest, Delivery::Delivered, longest },
        { "blanks only, a raise", " \n\t ", Delivery::Delivered, "" },
        { "a NUL, which names nothing", std::string("/a.md\0junk", 10), Delivery::Refused, std::nullopt },
        { "too long to be read", std::string(REQUEST_LIMIT + 1, 'b'), Delivery::Refused, std::nullopt },
    };
    std::vector<std::string> expected;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send_to_running({ place }, c.argument), c.delivery);
        if (c.arrives)
            expected.push_back(*c.arrives);
    }
    EXPECT_EQ(serving.wait_for(expected.size()), expected);
}

// A start that waited in vain for a stopped instance says nothing was opened; the
// instance, going on, drops that request instead of opening it late, and takes the next.
TEST_F(InstanceFixture, ARequestWhoseSenderGaveUpIsDropped)
{
    auto first = become_first({ place });
    ASSERT_TRUE(first);
    // It listens but serves nobody yet, as while it is stopped.
    EXPECT_EQ(send_to_running({ place }, "/notes/Late.md", std::chrono::milliseconds(200)), Delivery::Refused);
    Serving serving(std::move(*first));
    EXPECT_EQ(send_to_running({ place }, "/notes/Next.md"), Delivery::Delivered);
    EXPECT_EQ(serving.wait_for(1), std::vector<std::string> { "/notes/Next.md" });
}

TEST_F(InstanceFixture, ASocketLeftBehindIsReplaced)
{
    {
        auto crashed = become_first({ place });
        ASSERT_TRUE(crashed);
        // The server object goes, its socket file stays, as after a crash.
    }
    ASSERT_TRUE(std::filesystem::exists(place.socket));
    EXPECT_EQ(send_to_running({ place }, "/lost.md"), Delivery::NobodyListens);
    auto next = become_first({ place });
    ASSERT_TRUE(next);
    Serving serving(std::move(*next));
    EXPECT_EQ(send_to_running({ place }, "/found.md"), Delivery::Delivered);
    EXPECT_EQ(serving.wait_for(1), std::vector<std::string> { "/found.md" });
    struct stat info {};
    ASSERT_EQ(::stat(place.socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(InstanceFixture, NobodyListeningIsNotDelivered)
{
    EXPECT_EQ(send_to_running({ place }, "/a.md"), Delivery::NobodyListens);
    EXPECT_EQ(send_to_running({}, "/a.md"), Delivery::NobodyListens);
}

// One start finds the runtime folder and another does not (a desktop session and a
// shell without it): whichever came first, the later one hands over.
TEST_F(InstanceFixture, StartsWithAndWithoutTheRuntimeFolderFindEachOther)
{
    std::filesystem::create_directory(dir / "run");
    std::filesystem::create_directory(dir / "own");
    Place const runtime { dir / "run" / "tovra-test", dir / "run" / "tovra-test.lock" };
    Place const own { dir / "own" / "tovra-test", dir / "own" / "tovra-test.lock" };
    std::vector<Place> const with_runtime { runtime, own };
    std::vector<Place> const without { own };
    struct Case {
        char const* name;
        std::vector<Place> first;
        std::vector<Place> later;
    };
    for (auto const& c : { Case { "without, then with", without, with_runtime }, Case { "with, then without", with_runtime, without } }) {
        SCOPED_TRACE(c.name);
        auto first = become_first(c.first);
        ASSERT_TRUE(first);
        EXPECT_FALSE(become_first(c.later)) << "a second instance";
        Serving serving(std::move(*first));
        EXPECT_EQ(send_to_running(c.later, "/notes/Trip.md"), Delivery::Delivered);
        EXPECT_EQ(serving.wait_for(1), std::vector<std::string> { "/notes/Trip.md" });
    }
}

// The profile is held by one process whatever keeps the socket from being made at the
// runtime folder: the first start listens at its own folder then, or holds the locks
// alone; a later start never becomes a second instance, and hands over where it can.
TEST(InstanceProfile, OneInstanceWhateverTheSocketCannotBe)
{
    test::TempDir dir;
    auto const own_folder = dir / "own";
    std::filesystem::create_directory(own_folder);
    Place const own { own_folder / "tovra-test", own_folder / "tovra-test.lock" };
    auto at = [](std::filesystem::path const& folder) { return Place { folder / "tovra-test", folder / "tovra-test.lock" }; };
    // Longer than a socket's path may be, as a runtime folder 145 characters long.
    auto const long_folder = dir / std::string(145, 'r');
    std::filesystem::create_directory(long_folder);
    auto const long_own = long_folder / "own";
    std::filesystem::create_directory(long_own);
    auto const no_sockets = dir / "no-sockets";
    std::filesystem::create_directories(no_sockets / "tovra-test");
    struct Case {
        char const* name;
        std::vector<Place> first;
        std::vector<Place> later;
        bool listens;
        Delivery delivery;
    };
    for (auto const& c : std::vector<Case> {
             { "the runtime folder's path too long", { at(long_folder), own }, { at(long_folder), own }, true, Delivery::Delivered },
             { "the same, the later start without it", { at(long_folder), own }, { own }, true, Delivery::Delivered },
             { "a runtime folder where nothing can be made", { at(dir / "missing"), own }, { at(dir / "missing"), own }, true, Delivery::Delivered },
             // A folder where a socket cannot be bound stands for a file system without sockets.
             { "no socket can be bound at the runtime folder", { at(no_sockets), own }, { at(no_sockets), own }, true, Delivery::Delivered },
             { "no place can hold a socket", { at(long_folder), at(long_own) }, { at(long_folder), at(long_own) }, false, Delivery::NobodyListens },
             { "the same, the later start without the runtime folder", { at(long_folder), at(long_own) }, { at(long_own) }, false, Delivery::NobodyListens } }) {
        SCOPED_TRACE(c.name);
        auto first = become_first(c.first);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->listens(), c.listens);
        EXPECT_FALSE(become_first(c.later)) << "a second instance on the profile";
        EXPECT_FALSE(become_first(c.first)) << "a second instance on the profile";
        if (c.listens) {
            Serving serving(std::move(*first));
            EXPECT_EQ(send_to_running(c.later, "/notes/Plain.md"), c.delivery);
            EXPECT_EQ(serving.wait_for(1), std::vector<std::string> { "/notes/Plain.md" });
        } else {
            EXPECT_EQ(send_to_running(c.later, "/notes/Plain.md", std::chrono::milliseconds(100)), c.delivery);
            // Serving without a socket returns at once; the locks stay with the server.
            first->serve([](std::string) { ADD_FAILURE() << "a request without a socket"; });
            EXPECT_FALSE(become_first(c.later));
        }
    }
}

TEST(InstanceRequest, DecodedAsTheBytesCame)
{
    struct Case {
        std::string bytes;
        std::optional<std::string> text;
    };
    for (auto const& c : std::vector<Case> { { "/a.md", "/a.md" }, { "  /a b.md \r\n", "  /a b.md \r\n" }, { "/a\xff", "/a\xff" },
             { "\n\n", "" }, { "", "" },
             // No path or link holds a NUL.
             { std::string("\0\0\0", 3), std::nullopt }, { std::string("/a.md\0junk", 10), std::nullopt } })
        EXPECT_EQ(decode_request(c.bytes), c.text) << c.bytes;
}

}
