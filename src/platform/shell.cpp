#include "platform/shell.hpp"

#include "unicode/percent.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

// An address has a scheme of two letters or more, so "C:/notes" stays a path.
bool is_address(QString const& target)
{
    QUrl const url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() >= 2 && !url.isRelative();
}

// The path's bytes percent-encoded, so a folder whose name is not UTF-8 is the one
// the file manager shows.
QUrl url_of(std::filesystem::path const& path)
{
    return QUrl(QString::fromStdString(unicode::file_url(path)), QUrl::StrictMode);
}

}

void open_externally(std::string const& target)
{
    auto const text = QString::fromStdString(target);
    QDesktopServices::openUrl(is_address(text) ? QUrl(text, QUrl::StrictMode) : QUrl::fromLocalFile(text));
}

void reveal_in_explorer(std::filesystem::path const& path)
{
    auto const folder = url_of(path.parent_path());
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    auto call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList { url_of(path).toString(QUrl::FullyEncoded) } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* done) {
        if (done->isError())
            QDesktopServices::openUrl(folder);
        done->deleteLater();
    });
}

}
