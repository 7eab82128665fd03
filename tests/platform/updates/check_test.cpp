/*
 * Drives whole update checks, from the fetched manifest to the staged installer, against a local
 * HTTPS server. The fixture stands in for the user, the clock, the browser and the quit request,
 * and records what the check asks of them. A test publishes a manifest, scripts answers by dialog
 * caption, runs check_now or check_automatically with services(), and then reads back captions,
 * request counts, files and the staged update. That staged update lives outside the fixture, so it
 * has to be emptied around each test. The stamp file carries two lines from one automatic check to
 * the next: a time in seconds and the skipped version.
 */
#include "platform/updates/check.hpp"
#include "platform/updates/staged.hpp"

#include "platform/updates/https_server.hpp"
#include "platform/updates/signing.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace platform::updates;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file exists.
std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// The world of one check: a local update server, a signing key, the product folder
// and the program's folder, and a user who answers each dialog from a script.
struct UpdatesCheck : ::testing::Test {
    // Has to stay declared before the server, which is given its path: members are destroyed in
    // reverse order, so the folder outlives the server.
    test::TempDir dir;
    test::HttpsServer server { dir.path() };
    test::SigningKey key;
    std::vector<platform::Question> asked;
    // Per dialog, by its caption: the index of the button chosen, none for closing it.
    std::map<std::string, std::optional<std::size_t>> answers;
    std::vector<std::string> opened;
    int quit_requests = 0;
    // Stands still unless a test moves it, so the stamps expected below are exact numbers. The
    // services read it at each call and see a later change.
    Clock::time_point now = Clock::time_point(std::chrono::seconds(1'700'000'000));
    // Both the body the server sends and the message the signatures cover; a signature over any
    // other bytes must be refused.
    std::string const installer = "MZ the installer of 1.3.0";

    // An update left staged by an earlier test would send the next check straight to the READY
    // dialog, without an offer.
    void SetUp() override
    {
        (void)staged_update().take();
        // Needed by installed(), since a stream does not create folders. The product folder is
        // left out on purpose, so that tests can see whether a check creates anything in it.
        fs::create_directories(dir / "program");
    }
    void TearDown() override { (void)staged_update().take(); }

    // Each call builds a new set, but its functions capture the fixture, so the results of several
    // checks gather in the same members.
    Services services()
    {
        Services s;
        s.settings.base_url = server.base_url();
        s.settings.website_url = "https://site.example";
        s.settings.public_key = key.public_hex();
        s.settings.ca_file = server.certificate().string();
        // A caption missing from the script gets the same reply as one mapped to none: the dialog
        // counts as closed. A test scripts only the dialogs it wants answered.
        s.ask = [this](platform::Question const& q) -> std::optional<std::size_t> {
            asked.push_back(q);
            auto it = answers.find(q.caption);
            return it == answers.end() ? std::nullopt : it->second;
        };
        s.open_externally = [this](std::string const& target) { opened.push_back(target); };
        s.request_quit = [this] { ++quit_requests; };
        s.now = [this] { return now; };
        s.executable = dir / "program" / "tovra";
        s.update_dir = dir / "product" / "Update";
        // This is the stamp file; the downloads go to the folder Update beside it, and the two
        // names are easy to confuse.
        s.stamp_path = dir / "product" / "updates";
        return s;
    }
    // The file is empty: its presence beside the executable is enough for a signed release to be
    // offered as an install instead of a download page.
    void installed() { std::ofstream(dir / "program" / "Uninstall Tovra.exe") << ""; }
    void publish(std::string const& version, std::string const& signature, std::string const& url_path = "/files/Tovra-setup.exe")
    {
        // The signature goes into the JSON text unescaped, so a caller can pass escapes such as \n
        // for the parser to decode. The installer keeps its fixed route, so another url_path makes
        // the manifest point at an address that is not set up here.
        server.route("/windows/latest.json",
            { 200, "{\"version\":\"" + version + "\",\"url\":\"" + server.base_url() + url_path + "\",\"signature\":\"" + signature + "\",\"notes\":[\"Faster\",\"Fixes\"]}" });
        server.route("/files/Tovra-setup.exe", { 200, installer });
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (auto const& q : asked)
            out.push_back(q.caption);
        return out;
    }
    void stamp(std::string text)
    {
        // Without the folder the stream below would fail silently, and the check would run as if
        // there were no stamp.
        fs::create_directories(dir / "product");
        std::ofstream(dir / "product" / "updates", std::ios::binary) << text;
    }
};

// These captions are keys into the scripted answers as well as expected values, so a change of
// wording also turns a scripted click into a closed dialog.
constexpr char const* OFFER = "A new version of Tovra is available";
constexpr char const* READY = "Tovra 1.3.0 is ready to install";

TEST_F(UpdatesCheck, OfferTextButtonsAndDownloadPage)
{
    // The second argument turns "Download" into "Install Update", and the third adds "Skip This
    // Version". With no notes the "What’s new" part is left out altogether. The 1.2.2 in the texts
    // is the running version.
    Release release { "1.3.0", "https://u/x.exe", "", { "Faster", "Fixes" } };
    auto const q = offer_question(release, false, true);
    EXPECT_EQ(q.caption, OFFER);
    EXPECT_EQ(q.text, "Tovra 1.3.0 is now available. You have 1.2.2.\n\nWhat’s new:\n•  Faster\n•  Fixes");
    EXPECT_EQ(q.level, platform::Level::Information);
    EXPECT_EQ(q.buttons, (std::vector<std::string> { "Download", "Skip This Version", "Remind Me Later" }));
    EXPECT_EQ(offer_question({ "1.3.0", "u", "s", {} }, true, false).buttons, (std::vector<std::string> { "Install Update", "Remind Me Later" }));
    EXPECT_EQ(offer_question({ "1.3.0", "u", "s", {} }, true, false).text, "Tovra 1.3.0 is now available. You have 1.2.2.");
}

TEST_F(UpdatesCheck, DownloadOpensThePageOnTheServerElseTheWebSite)
{
    answers[OFFER] = 0;
    installed(); // an installed copy, but the releases are unsigned
    auto const base = server.base_url();
    struct Case {
        std::string url;
        std::string opened;
    };
    // Only the first address is opened as given. The third is the server's own address with
    // "https" (5 characters) replaced by "http". The fourth begins with the base address as text
    // but has no slash after it, so a bare prefix comparison would wrongly accept it.
    Case const cases[] = {
        { base + "/download/1.3.0", base + "/download/1.3.0" },
        { "https://elsewhere.example/x.exe", "https://site.example" },
        { "http" + base.substr(5) + "/x.exe", "https://site.example" },
        { base + "evil.example/x", "https://site.example" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        offer({ "1.3.0", c.url, "", {} }, nullptr, services());
        EXPECT_EQ(opened, std::vector<std::string> { c.opened });
    }
    // The page is handed to the opener; offering it sends nothing to the server.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(UpdatesCheck, ACopyWithoutUninstallerNeverDownloads)
{
    // The signature is valid, so the missing uninstaller is the only reason for the "Download"
    // button.
    publish("1.3.0", key.sign(installer));
    answers[OFFER] = 0;
    check_now(services());
    EXPECT_EQ(asked.at(0).buttons.at(0), "Download");
    EXPECT_EQ(opened, std::vector<std::string> { server.base_url() + "/files/Tovra-setup.exe" });
    EXPECT_EQ(server.requests(), 1); // the manifest only
    EXPECT_FALSE(fs::exists(dir / "product" / "Update"));
}

TEST_F(UpdatesCheck, InstallVerifiesStagesAndRelaunches)
{
    installed();
    publish("1.3.0", " " + key.sign(installer) + "\\n"); // white space around, as a JSON escape
    answers[OFFER] = 0;
    answers[READY] = 0;
    check_now(services());
    EXPECT_EQ(captions(), (std::vector<std::string> { OFFER, READY }));
    EXPECT_EQ(asked.at(0).buttons.at(0), "Install Update");
    EXPECT_EQ(asked.at(1).text, "Tovra quits to install it, and opens again with your windows. Your notes and settings are kept.");
    EXPECT_EQ(asked.at(1).buttons, (std::vector<std::string> { "Install and Relaunch", "Install on Quit" }));
    EXPECT_EQ(quit_requests, 1);
    // take() hands the update over and empties the shared slot, so a second call would find
    // nothing.
    auto staged = staged_update().take();
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->version, "1.3.0");
    EXPECT_TRUE(staged->relaunch);
    EXPECT_EQ(staged->installer.parent_path(), dir / "product" / "Update");
    // The name holds the first 16 characters of the signature after trimming; a leading space left
    // in place would show up here.
    EXPECT_EQ(staged->installer.filename().string(), "Tovra-setup-1.3.0-" + key.sign(installer).substr(0, 16) + ".exe");
    EXPECT_EQ(read(staged->installer), installer);
    EXPECT_TRUE(staged_file_verifies(*staged, key.public_hex()));
    // Changed after it was staged: it is not started.
    std::ofstream(staged->installer, std::ios::binary) << installer << "!";
    // The stream above is a temporary that closes at the end of its statement, so the changed
    // bytes are on disk before they are verified. The signature is checked against the file as it
    // is now, not as it was when staged.
    EXPECT_FALSE(staged_file_verifies(*staged, key.public_hex()));
    EXPECT_FALSE(start_staged_installer(*staged, key.public_hex()));
    EXPECT_EQ(installer_arguments(true), (std::vector<std::string> { "/S", "/UPDATE", "/RELAUNCH" }));
    EXPECT_EQ(installer_arguments(false), (std::vector<std::string> { "/S", "/UPDATE" }));
}

TEST_F(UpdatesCheck, InstallOnQuitKeepsRunningAndASecondCheckOnlyConfirms)
{
    installed();
    publish("1.3.0", key.sign(installer));
    answers[OFFER] = 0;
    // Button 1 is "Install on Quit": the update stays staged with relaunch off, and no quit is
    // requested.
    answers[READY] = 1;
    check_now(services());
    EXPECT_EQ(quit_requests, 0);
    int const requests = server.requests();
    asked.clear();
    // Closing the second READY dialog must not drop the update or change its relaunch choice,
    // which the end of the test confirms.
    answers[READY] = std::nullopt;
    check_now(services());
    EXPECT_EQ(captions(), std::vector<std::string> { READY });
    EXPECT_EQ(server.requests(), requests + 1); // the manifest, no second download
    auto staged = staged_update().take();
    ASSERT_TRUE(staged);
    EXPECT_FALSE(staged->relaunch);
}

TEST_F(UpdatesCheck, VerificationAndDownloadFailuresStageNothing)
{
    installed();
    test::SigningKey other;
    struct Case {
        char const* name;
        std::string signature;
        std::string url_path;
        char const* caption;
    };
    // Dropping one character leaves 127 of 128; putting "z" in its place restores the length but
    // not the digits. The 128 spaces have the right length only until they are trimmed. The last
    // case is signed correctly, so the download alone fails.
    Case const cases[] = {
        { "another key", other.sign(installer), "/files/Tovra-setup.exe", "The update couldn’t be verified" },
        { "another file", key.sign(installer + "x"), "/files/Tovra-setup.exe", "The update couldn’t be verified" },
        { "127 characters", key.sign(installer).substr(1), "/files/Tovra-setup.exe", "The update couldn’t be verified" },
        { "not hexadecimal", "z" + key.sign(installer).substr(1), "/files/Tovra-setup.exe", "The update couldn’t be verified" },
        { "only white space", std::string(128, ' '), "/files/Tovra-setup.exe", "The update couldn’t be verified" },
        { "404", key.sign(installer), "/files/missing.exe", "Couldn’t download the update" },
    };
    answers[OFFER] = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        publish("1.3.0", c.signature, c.url_path);
        check_now(services());
        EXPECT_EQ(captions(), (std::vector<std::string> { OFFER, c.caption }));
        EXPECT_EQ(asked.back().buttons, std::vector<std::string> { "OK" });
        // Each case publishes the same version, so an update staged by mistake would also change
        // the dialogs of the next one.
        EXPECT_FALSE(staged_update().holds("1.3.0"));
        EXPECT_FALSE(fs::exists(dir / "product" / "Update"));
    }
    EXPECT_EQ(asked.back().level, platform::Level::Warning);
    EXPECT_EQ(asked.front().caption, OFFER);
    auto const unverified = unverified_question();
    EXPECT_EQ(unverified.text, "It isn’t signed by Tovra, so it wasn’t installed.");
    EXPECT_EQ(unverified.level, platform::Level::Error);
    // An Update folder that cannot be made.
    asked.clear();
    publish("1.3.0", key.sign(installer));
    // With a plain file at this path, no Update folder can be made below it. Signature and
    // download are both good here, so the failure comes from storing the file, and it shares the
    // caption of a failed download.
    std::ofstream(dir / "product") << "a file where the folder goes";
    check_now(services());
    EXPECT_EQ(captions(), (std::vector<std::string> { OFFER, "Couldn’t download the update" }));
}

TEST_F(UpdatesCheck, ManualCheckAnswersAlways)
{
    server.route("/windows/latest.json", { 200, R"({"version":"1.2.2","url":"u"})" });
    check_now(services());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "You’re up to date");
    EXPECT_EQ(asked[0].text, "Tovra 1.2.2 is the newest version.");
    EXPECT_EQ(asked[0].level, platform::Level::Information);
    server.route("/windows/latest.json", { 500, "" });
    check_now(services());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].caption, "Couldn’t check for updates");
    EXPECT_EQ(asked[1].text, "Check that you’re online, and try again.");
    EXPECT_EQ(asked[1].level, platform::Level::Warning);
    // The manual check leaves the stamp alone, and offers a skipped version.
    EXPECT_FALSE(fs::exists(dir / "product" / "updates"));
    // The second line marks 1.3.0 as skipped, yet a manual check offers it, without a skip button,
    // and leaves both lines as they were.
    stamp("1\n1.3.0\n");
    publish("1.3.0", "");
    check_now(services());
    EXPECT_EQ(asked.back().caption, OFFER);
    EXPECT_EQ(asked.back().buttons, (std::vector<std::string> { "Download", "Remind Me Later" }));
    EXPECT_EQ(read(dir / "product" / "updates"), "1\n1.3.0\n");
}

TEST_F(UpdatesCheck, AutomaticCheckByItsStamp)
{
    server.route("/windows/latest.json", { 200, R"({"version":"1.2.2","url":"u"})" });
    struct Case {
        char const* name;
        std::optional<std::string> stamp;
        bool fetches;
        std::string after;
    };
    // The clock reads 1,700,000,000. A stamp of 1,699,913,601 is 86,399 seconds old and not yet
    // due; one second older makes a full day and fetches. A future or unreadable time counts as
    // due. A fetch rewrites the first line and keeps the skipped version, while a check that is
    // not due leaves the file byte for byte.
    Case const cases[] = {
        { "no stamp", std::nullopt, true, "1700000000\n\n" },
        { "86,399 s old", "1699913601\n\n", false, "1699913601\n\n" },
        { "86,400 s old", "1699913600\n\n", true, "1700000000\n\n" },
        { "in the future", "1800000000\n1.4\n", true, "1700000000\n1.4\n" },
        { "carriage returns", "1699913601\r\n\r\n", false, "1699913601\r\n\r\n" },
        { "not a number", "soon\n1.3.0\n", true, "1700000000\n1.3.0\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the stamp of the previous case, so "no stamp" really has none and the check
        // has to create the folder itself.
        fs::remove_all(dir / "product");
        if (c.stamp)
            stamp(*c.stamp);
        int const before = server.requests();
        check_automatically(services());
        EXPECT_EQ(server.requests() - before, c.fetches ? 1 : 0);
        EXPECT_EQ(read(dir / "product" / "updates"), c.after);
        EXPECT_TRUE(asked.empty()); // nothing newer: silent
    }
}

TEST_F(UpdatesCheck, AutomaticCheckSkipsFailsSilentlyAndClearsTheUpdateFolder)
{
    fs::create_directories(dir / "product" / "Update" / "old");
    std::ofstream(dir / "product" / "Update" / "old" / "Tovra-setup.exe") << "old";
    stamp("5\n\n");
    server.route("/windows/latest.json", { 503, "" });
    check_automatically(services());
    // The folder is cleared although the fetch failed, so the clean-up does not depend on the
    // server's answer.
    EXPECT_FALSE(fs::exists(dir / "product" / "Update"));
    EXPECT_EQ(read(dir / "product" / "updates"), "5\n\n"); // a failed fetch leaves it
    EXPECT_TRUE(asked.empty());

    // The skipped version stays silent; "Skip This Version" records a new one.
    publish("1.3.0", "");
    stamp("5\n1.3.0\n");
    check_automatically(services());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(read(dir / "product" / "updates"), "1700000000\n1.3.0\n");
    publish("1.4.0", "");
    // 100,000 seconds is more than the 86,400 between checks, so the next one is due; its stamp
    // becomes 1,700,100,000.
    now += 100'000s;
    // Index 1 is "Skip This Version" in the three-button form that automatic checks show.
    answers[OFFER] = 1;
    check_automatically(services());
    EXPECT_EQ(captions(), std::vector<std::string> { OFFER });
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string> { "Download", "Skip This Version", "Remind Me Later" }));
    EXPECT_EQ(read(dir / "product" / "updates"), "1700100000\n1.4.0\n");
    // "Remind Me Later" and closing remember nothing.
    for (auto answer : { std::optional<std::size_t>(2), std::optional<std::size_t>() }) {
        publish("1.5.0", "");
        now += 100'000s;
        answers[OFFER] = answer;
        check_automatically(services());
        // The first line follows the clock because the fetch succeeded; the second still names
        // 1.4.0, since neither answer skips 1.5.0.
        EXPECT_EQ(read(dir / "product" / "updates"), std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()) + "\n1.4.0\n");
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatesCheck, InstallerNameStaysInTheUpdateFolder)
{
    fs::path const folder = "/u/Update";
    EXPECT_EQ(installer_path(folder, { "1.3.0", "u", "0123456789abcdef0123", {} }), folder / "Tovra-setup-1.3.0-0123456789abcdef.exe");
    // Slashes become underscores while dots stay, so "../../bin/x" turns into ".._.._bin_x": one
    // odd file name instead of a path that climbs out of the folder.
    EXPECT_EQ(installer_path(folder, { "../../bin/x", "u", "ab/..", {} }), folder / "Tovra-setup-.._.._bin_x-ab_...exe");
    EXPECT_EQ(installer_path(folder, { "1.3.0", "u", "ab/..", {} }).parent_path(), folder);
}

}
