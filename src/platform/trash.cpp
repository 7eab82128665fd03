#include "platform/trash.hpp"
#include "platform/words.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cctype>

namespace platform {

namespace {

// Qt 6.4 moves the entry into "files" and "info" of the working folder when the
// home trash folder is missing and cannot be made in one step. The folder is made
// here first, with its parents, and trashing is refused when that fails.
QString home_trash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool has_home_trash()
{
    auto trash = home_trash();
    if (QFileInfo(trash).isDir())
        return true;
    if (!QDir().mkpath(trash))
        return false;
    QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(trash).isDir();
}

// The trash format percent-encodes the Path key; every byte but the unreserved ones
// and "/" is escaped, as other trash tools read it.
QByteArray percent_encoded(QByteArray const& path)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    QByteArray out;
    for (char c : path) {
        auto const byte = static_cast<unsigned char>(c);
        if ((std::isalnum(byte) && byte < 0x80) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.append(c);
        } else {
            out.append('%');
            out.append(HEX[byte >> 4]);
            out.append(HEX[byte & 0xf]);
        }
    }
    return out;
}

// Qt writes the Path key of the home trash as the path stands, so other trash tools
// list "Q1%20plan.md" as "Q1 plan.md" and restore it under that name. The key is
// written again encoded, only while it still holds the path as it stood.
void encode_info_path(QString const& trashed, QByteArray const& original)
{
    QFileInfo in_trash(trashed);
    if (in_trash.absolutePath() != QDir(home_trash()).absoluteFilePath(QStringLiteral("files")))
        return;
    auto const info_path = home_trash() + QStringLiteral("/info/") + in_trash.fileName() + QStringLiteral(".trashinfo");
    QFile info(info_path);
    if (!info.open(QIODevice::ReadOnly))
        return;
    auto lines = info.readAll().split('\n');
    info.close();
    bool changed = false;
    for (auto& line : lines) {
        if (line == "Path=" + original && original != percent_encoded(original)) {
            line = "Path=" + percent_encoded(original);
            changed = true;
        }
    }
    if (!changed)
        return;
    QSaveFile rewritten(info_path);
    // FIXME: a key that cannot be written again stays as Qt wrote it; the file is in the trash.
    if (rewritten.open(QIODevice::WriteOnly) && rewritten.write(lines.join('\n')) >= 0)
        (void)rewritten.commit();
}

}

base::Result<void, base::IoError> move_to_trash(std::filesystem::path const& path)
{
    if (!has_home_trash())
        return base::Err { base::IoError::other(std::string(words::TRASH_NOT_MADE)) };
    QFile file(QFile::decodeName(QByteArray::fromStdString(path.native())));
    auto const original = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    if (file.moveToTrash()) {
        encode_info_path(file.fileName(), original);
        return base::Ok {};
    }
    auto text = file.errorString().toStdString();
    return base::Err { base::IoError::other(text.empty() ? std::string(words::NOT_MOVED_TO_TRASH) : text) };
}

}
