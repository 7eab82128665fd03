#include "platform/trash.hpp"
#include "platform/words.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// Qt 6.4 moves the entry into "files" and "info" of the working folder when the
// home trash folder is missing and cannot be made in one step. The folder is made
// here first, with its parents, and trashing is refused when that fails.
bool has_home_trash()
{
    auto trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (QFileInfo(trash).isDir())
        return true;
    if (!QDir().mkpath(trash))
        return false;
    QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(trash).isDir();
}

}

base::Result<void, base::IoError> move_to_trash(std::filesystem::path const& path)
{
    if (!has_home_trash())
        return base::Err { base::IoError::other(std::string(words::TRASH_NOT_MADE)) };
    QFile file(QFile::decodeName(QByteArray::fromStdString(path.native())));
    if (file.moveToTrash())
        return base::Ok {};
    auto text = file.errorString().toStdString();
    return base::Err { base::IoError::other(text.empty() ? std::string(words::NOT_MOVED_TO_TRASH) : text) };
}

}
