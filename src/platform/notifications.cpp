/*
 * Sends reminders and the due count over the session bus, as work for the main thread. The answer
 * to a reminder brings its id, which the single listener keeps until that notification closes; a
 * click signal with a kept id becomes a request in the reminder slot. The count goes out as a
 * signal, which has no answer, so its effect ends at once.
 */
#include "platform/notifications.hpp"

#include "platform/request_slot.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QSet>
#include <QVariantMap>

namespace platform::notifications {

namespace {

// Names both the service on the bus and the interface of its calls and signals.
constexpr char const* SERVICE = "org.freedesktop.Notifications";
constexpr char const* PATH = "/org/freedesktop/Notifications";
// A notification the service does not answer within this time counts as not shown.
constexpr int ANSWER_MS = 10'000;
// The action a click on the notification's body invokes.
constexpr char const* CLICK = "default";

// Hears which of the notifications shown were clicked or closed. It lives on the main
// thread, where the bus delivers its signals.
class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(QDBusConnection bus)
        : QObject(QCoreApplication::instance())
    {
        bus.connect(SERVICE, PATH, SERVICE, "ActionInvoked", this, SLOT(invoked(uint, QString)));
        bus.connect(SERVICE, PATH, SERVICE, "NotificationClosed", this, SLOT(closed(uint, uint)));
    }
    void shown(uint id) { m_ours.insert(id); }

public slots:
    void invoked(uint id, QString const& action)
    {
        // A signal may concern another program's notification, so the id has to be in the set as
        // well as the action matching.
        if (m_ours.contains(id) && action == CLICK)
            reminder_clicks().send(kit::core::AnyMessage(Unit {}));
    }
    // Forgetting closed ids keeps the set from growing with each reminder.
    void closed(uint id, uint) { m_ours.remove(id); }

private:
    QSet<uint> m_ours;
};

Listener& listener(QDBusConnection const& bus)
{
    // Built on the first call and kept, so the signals are subscribed to once; the bus passed
    // later is not used.
    static auto* one = new Listener(bus);
    return *one;
}

// Launchers take the entry from the signal's first argument; the path only has to be
// the program's own.
constexpr char const* LAUNCHER_PATH = "/com/canonical/unity/launcherentry/tovra";

}

kit::core::Task<bool> show(std::string title, std::string body)
{
    using Reply = std::function<void(std::optional<kit::core::AnyMessage>)>;
    return kit::core::Task<bool>::from_node({ kit::core::task::MainThread { [title = std::move(title), body = std::move(body)](Reply reply) {
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            reply(kit::core::AnyMessage(false));
            return;
        }
        // Subscribes before the first notification is requested, so its signals find a listener.
        auto& heard = listener(bus);
        auto call = QDBusMessage::createMethodCall(SERVICE, PATH, SERVICE, "Notify");
        QVariantMap hints;
        hints.insert("desktop-entry", QString(DESKTOP_ENTRY));
        // The argument types make up the call's D-Bus signature, so the uint and int must stay as
        // they are. 0 replaces no earlier notification, the list pairs an action key with its
        // label, and -1 leaves the display time to the service.
        call << QString("Tovra") << uint(0) << QString(DESKTOP_ENTRY) << QString::fromStdString(title) << QString::fromStdString(body)
             << QStringList { CLICK, "Show Todos" } << hints << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ANSWER_MS), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&heard, reply](QDBusPendingCallWatcher* done) {
            // Invalid after an error or a timeout, so those cases yield false and record no id.
            QDBusPendingReply<uint> const id = *done;
            if (id.isValid())
                heard.shown(id.value());
            reply(kit::core::AnyMessage(id.isValid()));
            // The watcher is still emitting its signal here, so it must not be deleted directly.
            done->deleteLater();
        });
    } } });
}

kit::core::Effect show_due_count(std::size_t count)
{
    using Reply = std::function<void(std::optional<kit::core::AnyMessage>)>;
    return { { kit::core::task::MainThread { [count](Reply reply) {
        auto bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            auto signal = QDBusMessage::createSignal(LAUNCHER_PATH, "com.canonical.Unity.LauncherEntry", "Update");
            QVariantMap properties;
            // The launcher interface takes a signed 64-bit count, hence the cast from std::size_t.
            properties.insert("count", qint64(count));
            properties.insert("count-visible", count > 0);
            signal << QString("application://%1.desktop").arg(DESKTOP_ENTRY) << properties;
            bus.send(signal);
        }
        reply(std::nullopt);
    } } } };
}

}

#include "notifications.moc"
