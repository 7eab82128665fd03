// The daily reminder on the desktop: a notification service of the test's own on a
// private session bus (the test runs under its own bus daemon) reads the calls, answers
// them, and says which notification was clicked; a launcher of its own reads the count.

#include "platform/notifications.hpp"
#include "platform/request_slot.hpp"
#include "qt_loop.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr char const* SERVICE = "org.freedesktop.Notifications";
constexpr char const* PATH = "/org/freedesktop/Notifications";

// org.freedesktop.Notifications as a desktop serves it: Notify(s app_name, u replaces_id,
// s app_icon, s summary, s body, as actions, a{sv} hints, i expire_timeout) -> u id.
class FakeNotifications : public QDBusVirtualObject {
public:
    bool refuse { false };
    // The id given in each successful reply; it does not advance by itself, so a test sets it
    // before the call whose notification it wants to click.
    uint next_id { 7 };

    bool handleMessage(QDBusMessage const& message, QDBusConnection const& connection) override
    {
        // False tells Qt the message was not handled here, so `m_calls` holds nothing but Notify
        // calls.
        if (message.member() != "Notify")
            return false;
        QMutexLocker lock(&m_mutex);
        // Recorded before the answer goes out, and even when refused, so a caller that has its
        // reply finds its call in `calls()`.
        m_calls.push_back(message.arguments());
        connection.send(refuse ? message.createErrorReply("org.freedesktop.Notifications.Error.Refused", "no") : message.createReply(QVariant(next_id)));
        return true;
    }
    QString introspect(QString const&) const override { return {}; }
    std::vector<QVariantList> calls()
    {
        // Returns a copy made under the lock, so the list a test reads cannot change while it
        // looks at it.
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    QMutex m_mutex;
    std::vector<QVariantList> m_calls;
};

// What a launcher hears of the program's entry.
class FakeLauncher : public QObject {
    Q_OBJECT
public:
    std::vector<std::pair<QString, QVariantMap>> updates;
public slots:
    void update(QString const& app, QVariantMap const& properties) { updates.emplace_back(app, properties); }
};

// Runs a main-thread task as the runtime would, and gives what it answered.
std::optional<kit::core::AnyMessage> run(kit::core::task::Node node)
{
    // Two levels: the outer one is set once the task has answered, the inner one is empty when it
    // answered without a message. Spinning on the inner one could not tell a silent answer from
    // none yet.
    std::optional<std::optional<kit::core::AnyMessage>> answer;
    std::get<kit::core::task::MainThread>(node.action).start([&](std::optional<kit::core::AnyMessage> m) { answer = std::move(m); });
    EXPECT_TRUE(test::spin_until([&] { return answer.has_value(); }));
    return answer ? *answer : std::nullopt;
}

// Empty means the task gave no message, which differs from false, so the tests comparing with
// false also require that an answer came.
std::optional<bool> shown(std::string title, std::string body)
{
    auto answer = run(platform::notifications::show(std::move(title), std::move(body)).node());
    if (!answer)
        return std::nullopt;
    return kit::core::take_message<bool>(std::move(*answer));
}

class Notifications : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensure_gui_application(); }
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    // The desktop's side talks over a connection of its own, as another process would.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop");
    FakeNotifications service;

    void start_service()
    {
        // The object is in place before the name is taken, so a call that finds the service also
        // finds its object.
        ASSERT_TRUE(desktop.registerVirtualObject(PATH, &service));
        ASSERT_TRUE(desktop.registerService(SERVICE));
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the bus lets go of `service` while it still
        // exists. Dropping the connection's name makes the next test open a fresh one instead of
        // getting this one back.
        desktop.unregisterService(SERVICE);
        desktop.unregisterObject(PATH);
        QDBusConnection::disconnectFromBus("desktop");
    }
    void emit_signal(char const* name, QVariantList arguments)
    {
        // Sent from the connection that owns the service name, so a listener bound to that name
        // accepts it.
        auto signal = QDBusMessage::createSignal(PATH, SERVICE, name);
        signal.setArguments(arguments);
        desktop.send(signal);
    }
};

TEST_F(Notifications, TheServiceIsToldTheReminderAndAnswersWhetherItShowedIt)
{
    EXPECT_EQ(shown("Due today", "Pay"), false) << "no service on the bus";

    start_service();
    auto answer = shown("2 todos due today", "Pay, Call");
    EXPECT_EQ(answer, true);
    auto calls = service.calls();
    ASSERT_EQ(calls.size(), 1u);
    auto const& call = calls[0];
    // Stops the test here if the count is wrong, since the lines below index up to 7.
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), "Tovra");
    EXPECT_EQ(call[1].toUInt(), 0u) << "a new notification, none replaced";
    EXPECT_EQ(call[3].toString(), "2 todos due today");
    EXPECT_EQ(call[4].toString(), "Pay, Call");
    // Actions come as a flat list of key and label in turn, so the first entry is the first
    // action's key.
    EXPECT_EQ(call[5].toStringList().value(0), "default") << "a click on it is heard";
    EXPECT_EQ(call[7].toInt(), -1) << "the service's own timeout";

    service.refuse = true;
    EXPECT_EQ(shown("Due today", "Pay"), false) << "an error answered";
}

TEST_F(Notifications, OnlyAClickOnAReminderShownAndNotClosedIsHeard)
{
    start_service();
    // Taken before anything is shown, so no click can come ahead of the receiver.
    auto clicks = platform::reminder_clicks().take_over();
    service.next_id = 41;
    ASSERT_EQ(shown("Due today", "Pay"), true);
    // Signals of one sender arrive in order: the last, heard, shows those before it
    // were handled.
    emit_signal("ActionInvoked", { 42u, "default" });
    // Right id but another action, where the signal before had the right action but a foreign id;
    // the third alone matches in both.
    emit_signal("ActionInvoked", { 41u, "snooze" });
    emit_signal("ActionInvoked", { 41u, "default" });
    std::size_t heard = 0;
    // Each drain empties what it returns, so the sum is kept across the spins.
    ASSERT_TRUE(test::spin_until([&] { return (heard += clicks.drain().size()) >= 1; }));
    // The condition never holds, so this spins until its time is up and gives a wrongly accepted
    // click the chance to arrive before the total is compared with 1.
    test::spin_until([] { return false; }, 100);
    EXPECT_EQ(heard + clicks.drain().size(), 1u) << "another program's notification or another action is not the reminder's click";

    emit_signal("NotificationClosed", { 41u, 2u });
    emit_signal("ActionInvoked", { 41u, "default" });
    // A new id, so the click on 41 cannot pass for one on this notification. Were the closed 41
    // still heard, the total would be 2, not 1.
    service.next_id = 43;
    ASSERT_EQ(shown("Due today", "Pay"), true);
    emit_signal("ActionInvoked", { 43u, "default" });
    heard = 0;
    ASSERT_TRUE(test::spin_until([&] { return (heard += clicks.drain().size()) >= 1; }));
    test::spin_until([] { return false; }, 100);
    EXPECT_EQ(heard + clicks.drain().size(), 1u) << "a closed notification is not clicked";
}

TEST_F(Notifications, TheLauncherEntryShowsTheDueCountAndHidesItAtNone)
{
    FakeLauncher launcher;
    // Empty service and path match any sender and any object, so only the interface and the signal
    // name select what the launcher hears.
    ASSERT_TRUE(desktop.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &launcher, SLOT(update(QString, QVariantMap))));
    struct Case {
        std::size_t count;
        bool visible;
    };
    for (auto const c : { Case { 3, true }, Case { 0, false } }) {
        // Without this, `front()` in the second round would still be the update with count 3.
        launcher.updates.clear();
        // The task answers without a message, so success shows only in the signal the launcher
        // receives.
        EXPECT_FALSE(run(platform::notifications::show_due_count(c.count).node));
        ASSERT_TRUE(test::spin_until([&] { return !launcher.updates.empty(); })) << c.count;
        auto const& [entry, properties] = launcher.updates.front();
        EXPECT_EQ(entry, "application://tovra.desktop");
        EXPECT_EQ(properties.value("count").toLongLong(), static_cast<qlonglong>(c.count));
        // At 0 the count is still sent, and this flag is what hides it.
        EXPECT_EQ(properties.value("count-visible").toBool(), c.visible);
    }
}

}

#include "notifications_test.moc"
