// Opening targets through the desktop's URL handlers, and revealing a file through a
// file manager on a private session bus (the test runs under its own bus daemon).

#include "platform/shell.hpp"
#include "qt_loop.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every URL the desktop was asked to open, by scheme.
class UrlLog : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
    Q_INVOKABLE void open(QUrl const& url) { opened.push_back(url); }
};

// org.freedesktop.FileManager1 as a file manager serves it: ShowItems(as uris, s startup).
class FakeFileManager : public QDBusVirtualObject {
public:
    QStringList shown;
    bool handleMessage(QDBusMessage const& message, QDBusConnection const& connection) override
    {
        if (message.member() != "ShowItems")
            return false;
        shown = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
    QString introspect(QString const&) const override { return {}; }
};

class ShellServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensure_gui_application(); }
    void SetUp() override
    {
        for (auto const* scheme : { "file", "https", "mailto" })
            QDesktopServices::setUrlHandler(scheme, &log, "open");
    }
    void TearDown() override
    {
        for (auto const* scheme : { "file", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlLog log;
};

TEST_F(ShellServices, OpensPathsAsFilesAndAddressesAsThemselves)
{
    struct Case {
        char const* target;
        char const* url;
    };
    std::vector<Case> const cases {
        { "/home/ana/Notes/Plan.md", "file:///home/ana/Notes/Plan.md" },
        { "/home/ana/Notes/a b#c?.md", "file:///home/ana/Notes/a b%23c%3F.md" },
        { "https://example.org/a?b=1#c", "https://example.org/a?b=1#c" },
        { "mailto:ana@example.org", "mailto:ana@example.org" },
        // One letter before the colon is a drive, so a path.
        { "C:/notes/x.md", "file:///C:/notes/x.md" },
    };
    for (auto const& c : cases) {
        log.opened.clear();
        platform::open_externally(c.target);
        ASSERT_EQ(log.opened.size(), 1u) << c.target;
        EXPECT_EQ(log.opened[0].toString(QUrl::FullyEncoded).toStdString(), QUrl(c.url).toString(QUrl::FullyEncoded).toStdString()) << c.target;
    }
}

TEST_F(ShellServices, RevealAsksTheFileManagerThenFallsBackToTheFolder)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";

    // No file manager on the bus: the folder is opened instead.
    platform::reveal_in_explorer("/home/ana/Notes/Plan.md");
    ASSERT_TRUE(test::spin_until([&] { return !log.opened.empty(); }));
    EXPECT_EQ(log.opened[0], QUrl::fromLocalFile("/home/ana/Notes"));

    FakeFileManager manager;
    ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    log.opened.clear();
    platform::reveal_in_explorer("/home/ana/Notes/a b.md");
    ASSERT_TRUE(test::spin_until([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown, QStringList { "file:///home/ana/Notes/a%20b.md" });
    // The answer came back without an error, so nothing else is opened: the call is
    // over once its watcher, which handles the answer, is gone.
    ASSERT_TRUE(test::spin_until([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty();
    }));
    EXPECT_TRUE(log.opened.empty());
    bus.unregisterService("org.freedesktop.FileManager1");
    bus.unregisterObject("/org/freedesktop/FileManager1");
}

}

#include "shell_test.moc"
