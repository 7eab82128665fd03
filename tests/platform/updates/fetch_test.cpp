/*
 * Checks the download layer against a local HTTPS server, and the reading of proxy, settings and
 * manifest address without any network. A failed fetch gives no reason, only an empty result, so
 * each route is built to fail in one particular way. fetch_release sits on top and sorts the
 * answer into newer, not newer or failed. The environment is passed in as a lookup function, so
 * the variables of the test process play no part.
 */
#include "platform/updates/check.hpp"
#include "platform/updates/fetch.hpp"

#include "platform/updates/https_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform::updates;
using namespace std::chrono_literals;

// Bodies may have up to 1024 bytes, which the /cap and /over routes probe from both sides. Both
// times are shorter than the 2500 ms that /slow waits, so that request has to be given up.
constexpr FetchLimits QUICK { 1500ms, 1000ms, 1024, true };

struct UpdatesFetch : ::testing::Test {
    test::TempDir dir;
    // Takes its folder from dir, which therefore has to be declared first.
    test::HttpsServer server { dir.path() };
    std::string trusted() const { return server.certificate().string(); }
};

TEST_F(UpdatesFetch, TrustsTheServerOnlyThroughTheCaSetting)
{
    server.route("/a", { 200, "body" });
    // With an empty CA setting the test server's own certificate is not trusted, so the same
    // address that works on the next line fails here.
    EXPECT_FALSE(fetch(server.base_url() + "/a", QUICK, ""));
    EXPECT_EQ(fetch(server.base_url() + "/a", QUICK, trusted()), "body");
    EXPECT_EQ(server.last_accept(), "application/json");
    // Another certificate file trusts another server only.
    test::TempDir other_dir;
    test::HttpsServer other(other_dir.path());
    EXPECT_FALSE(fetch(server.base_url() + "/a", QUICK, other.certificate().string()));
}

TEST_F(UpdatesFetch, FailuresOfEveryKind)
{
    server.route("/missing", { 404, "gone" });
    server.route("/error", { 500, "" });
    server.route("/to-plain", { 302, "", "http://127.0.0.1:1/a" });
    // Shows that redirects are followed as long as they stay on https; without it, /to-plain could
    // fail merely because no redirect is followed at all.
    server.route("/to-https", { 302, "", server.base_url() + "/a" });
    server.route("/a", { 200, "body" });
    server.route("/slow", { 200, "late", {}, 2500ms });
    server.route("/cap", { 200, std::string(1024, 'x') });
    server.route("/over", { 200, std::string(1025, 'x') });
    server.route("/over-unannounced", { 200, std::string(4096, 'x'), {}, 0ms, true });
    // Redirects to itself, so the fetch has to stop by its own limits.
    server.route("/loop", { 302, "", "/loop" });
    struct Case {
        char const* path;
        std::optional<std::string> expected;
    };
    // 1024 bytes arrive whole and 1025 give nothing: a body over the limit is refused, not cut
    // short.
    Case const cases[] = {
        { "/missing", std::nullopt },
        { "/error", std::nullopt },
        { "/to-plain", std::nullopt },
        { "/to-https", "body" },
        { "/cap", std::string(1024, 'x') },
        { "/over", std::nullopt },
        { "/over-unannounced", std::nullopt },
        { "/loop", std::nullopt },
        // Last: the server stays busy with it after the client gave up.
        { "/slow", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fetch(server.base_url() + c.path, QUICK, trusted()), c.expected);
    }
    // Only https is spoken, also for the first address.
    EXPECT_FALSE(fetch("http://127.0.0.1:1/a", QUICK, trusted()));
    // This file exists on many Linux systems, so a fetch that accepted the file scheme could
    // return its content.
    EXPECT_FALSE(fetch("file:///etc/hostname", QUICK, trusted()));
}

TEST_F(UpdatesFetch, ManifestOutcomes)
{
    UpdateSettings settings;
    settings.ca_file = trusted();
    server.route("/newer", { 200, R"({"version":"1.3.0","url":"u"})" });
    server.route("/same", { 200, R"({"version":"1.2.2","url":"u"})" });
    // Has no url, so it fails even though the version is newer.
    server.route("/invalid", { 200, R"({"version":"1.3.0"})" });
    // The byte 0xFF never occurs in UTF-8, and it makes an otherwise complete manifest fail.
    server.route("/not-utf8", { 200, "{\"version\":\"1.3.0\",\"url\":\"\xff\"}" });
    // The JSON is valid and followed only by 10 MiB of spaces, so it is the size that makes it
    // fail.
    server.route("/over", { 200, R"({"version":"1.3.0","url":"u"})" + std::string(10 * 1024 * 1024, ' ') });
    // Each call sends a new request; nothing is kept between outcomes.
    auto outcome = [&](char const* path) { return fetch_release(server.base_url() + path, settings); };
    ASSERT_TRUE(std::holds_alternative<Release>(outcome("/newer")));
    EXPECT_EQ(std::get<Release>(outcome("/newer")).version, "1.3.0");
    EXPECT_TRUE(std::holds_alternative<NotNewer>(outcome("/same")));
    EXPECT_TRUE(std::holds_alternative<FetchFailed>(outcome("/invalid")));
    EXPECT_TRUE(std::holds_alternative<FetchFailed>(outcome("/not-utf8")));
    EXPECT_TRUE(std::holds_alternative<FetchFailed>(outcome("/over")));
    EXPECT_TRUE(std::holds_alternative<FetchFailed>(outcome("/nothing-here")));
}

TEST(UpdatesProxy, FromTheEnvironment)
{
    struct Case {
        char const* name;
        std::map<std::string, std::string> environment;
        Proxy expected;
    };
    // The order is https, all, http, with lower case before upper. An empty value counts as unset
    // and the search goes on, so an empty HTTPS_PROXY still lets all_proxy supply "a".
    Case const cases[] = {
        { "none", {}, {} },
        { "https first", { { "HTTPS_PROXY", "h" }, { "ALL_PROXY", "a" }, { "HTTP_PROXY", "p" } }, { "h", "" } },
        { "then all", { { "ALL_PROXY", "a" }, { "HTTP_PROXY", "p" } }, { "a", "" } },
        { "then http", { { "HTTP_PROXY", "p" } }, { "p", "" } },
        { "lower case wins", { { "https_proxy", "l" }, { "HTTPS_PROXY", "u" } }, { "l", "" } },
        { "an empty value is none", { { "HTTPS_PROXY", "" }, { "all_proxy", "a" } }, { "a", "" } },
        { "hosts excepted", { { "https_proxy", "h" }, { "NO_PROXY", "localhost,.lan" } }, { "h", "localhost,.lan" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the C function of the same name and, like it, returns null for an unset variable.
        // The pointer refers to text inside the case, which outlives the call.
        auto const getenv = [&](char const* name) -> char const* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(proxy_from_environment(getenv), c.expected);
    }
}

TEST(UpdatesSettings, DefaultsReplacedByTheEnvironment)
{
    auto const defaults = settings_from_environment([](char const*) -> char const* { return nullptr; });
    EXPECT_EQ(defaults.base_url, BASE_URL);
    EXPECT_EQ(defaults.public_key, PUBLIC_KEY);
    EXPECT_EQ(defaults.ca_file, "");
    std::map<std::string, std::string> const environment { { "TOVRA_UPDATE_URL", "https://private.example" }, { "TOVRA_UPDATE_PUBLIC_KEY", "ab" },
        { "TOVRA_UPDATE_CA_FILE", "/ca.pem" } };
    auto const set = settings_from_environment([&](char const* name) -> char const* {
        auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(set.base_url, "https://private.example");
    EXPECT_EQ(set.public_key, "ab");
    EXPECT_EQ(set.ca_file, "/ca.pem");
    // The web site has no entry in the environment above and keeps its default while the other
    // three are replaced.
    EXPECT_EQ(set.website_url, WEBSITE_URL);
}

TEST(UpdatesManifestUrl, TrailingSlashesRemoved)
{
    EXPECT_EQ(manifest_url("https://u.example"), "https://u.example/windows/latest.json");
    EXPECT_EQ(manifest_url("https://u.example/"), "https://u.example/windows/latest.json");
    // All three slashes go, not just the last, so the joined address has a single one before
    // "windows".
    EXPECT_EQ(manifest_url("https://u.example/a///"), "https://u.example/a/windows/latest.json");
}

}
