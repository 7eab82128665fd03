/*
 * Makes tasks that show Qt message boxes and file dialogs and turn the way they close into a
 * reply. Calling a task function only packs its arguments into a start function; the dialog is
 * built when that function runs. It is shown without blocking, and its `finished` signal leads to
 * the reply, so the callbacks hold copies of what they need. A QApplication has to exist before a
 * dialog is built, which `start_application` sees to.
 */
#include "dialog.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace dialog {

namespace {

using kit::core::AnyMessage;
using Reply = std::function<void(std::optional<AnyMessage>)>;

// Qt widgets belong to the GUI thread, so dialogs must be created inside `start`, not while the
// task is being put together.
kit::core::task::Node on_main_thread(std::function<void(Reply)> start)
{
    return { kit::core::task::MainThread { std::move(start) } };
}

// Builds Qt's filter syntax: the name "Markdown note" with extension "md" becomes "Markdown note
// (*.md)". Extensions come without a dot, and filters are joined by ";;".
QString name_filters(std::vector<Filter> const& filters)
{
    QStringList out;
    for (auto const& f : filters) {
        QStringList patterns;
        for (auto const& e : f.extensions)
            patterns << QStringLiteral("*.") + QString::fromStdString(e);
        out << QString::fromStdString(f.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<Path> chosen_path(QFileDialog const& d, int result)
{
    auto const files = d.selectedFiles();
    // The result has to be checked too, because Qt may list a path even when the dialog was
    // cancelled.
    if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return Path(files.front().toStdString());
}

// Shows the dialog on its own and calls `done` with its result once it closes.
void show_without_owner(QDialog* d, std::function<void(int)> done)
{
    // The dialogs have no parent to delete them, so they delete themselves. They still exist while
    // `finished` is delivered, which lets `done` read from them.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(false);
    QObject::connect(d, &QDialog::finished, d, [done = std::move(done)](int result) { done(result); });
    d->show();
}

// The box comes without buttons, and callers add theirs. It is freed only once it has gone through
// `show_without_owner`.
QMessageBox* message_box(Level level, std::string const& caption, std::string const& text)
{
    auto const icon = level == Level::Error ? QMessageBox::Critical : level == Level::Warning ? QMessageBox::Warning : QMessageBox::Information;
    return new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton);
}

}

kit::core::task::Node message_task(std::string caption, std::string text)
{
    return on_main_thread([caption = std::move(caption), text = std::move(text)](Reply reply) {
        auto* box = message_box(Level::Error, caption, text);
        box->addButton(QMessageBox::Ok);
        // There is nothing to answer, but the reply is still given when the box closes.
        show_without_owner(box, [reply](int) { reply(std::nullopt); });
    });
}

kit::core::task::Node confirm(std::string text, std::string caption, std::string ok_label, std::function<AnyMessage(bool)> answer)
{
    return on_main_thread([=](Reply reply) {
        auto* box = message_box(Level::Information, caption, text);
        auto* ok = box->addButton(QString::fromStdString(ok_label), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Cancel);
        // The clicked button is compared instead of the result code, which is not meaningful for
        // custom buttons. Cancelling or closing the box answers false.
        show_without_owner(box, [box, ok, reply, answer](int) { reply(answer(box->clickedButton() == ok)); });
    });
}

kit::core::task::Node pick_file(std::string title, std::vector<Filter> filters, Answer answer)
{
    return on_main_thread([=](Reply reply) {
        auto* d = new QFileDialog(nullptr, QString::fromStdString(title), QString(), name_filters(filters));
        d->setFileMode(QFileDialog::ExistingFile);
        show_without_owner(d, [d, reply, answer](int result) { reply(answer(chosen_path(*d, result))); });
    });
}

kit::core::task::Node pick_folder(std::string title, std::optional<Path> start, Answer answer)
{
    return on_main_thread([=](Reply reply) {
        // An empty string leaves the starting folder to Qt.
        auto const folder = start && !start->empty() ? QString::fromStdString(start->string()) : QString();
        auto* d = new QFileDialog(nullptr, QString::fromStdString(title), folder);
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
        show_without_owner(d, [d, reply, answer](int result) { reply(answer(chosen_path(*d, result))); });
    });
}

Path with_md_extension(Path chosen)
{
    // Replaces an extension or adds one: "plan" and "plan.txt" both become "plan.md".
    chosen.replace_extension(".md");
    return chosen;
}

std::string replace_question(Path const& path)
{
    return "\u201c" + path.filename().string() + "\u201d already exists. Do you want to replace it?";
}

kit::core::task::Node pick_note_save_path(std::string stem, std::optional<Path> start, Answer answer)
{
    return on_main_thread([=](Reply reply) {
        // Despite its name, `folder` is a path that ends in the suggested file name, which Qt
        // offers in the name field.
        auto const folder = start && !start->empty() ? QString::fromStdString((*start / (stem + ".md")).string()) : QString::fromStdString(stem + ".md");
        auto* d = new QFileDialog(nullptr, QStringLiteral("Save Note"), folder, name_filters({ { "Markdown note", { "md" } } }));
        d->setAcceptMode(QFileDialog::AcceptSave);
        show_without_owner(d, [d, reply, answer](int result) {
            auto chosen = chosen_path(*d, result);
            if (!chosen)
                return reply(answer(std::nullopt));
            auto const path = with_md_extension(*chosen);
            std::error_code ec;
            // If the name is unchanged, Qt has already asked about overwriting. If "plan" became
            // "plan.md", an existing "plan.md" needs a question of its own. The `ec` form does not
            // throw, and a failed check counts as no such file.
            if (path == *chosen || !std::filesystem::exists(path, ec))
                return reply(answer(path));
            // Qt asked about the name typed; the name answered is another one.
            auto* box = message_box(Level::Information, "Replace file", replace_question(path));
            auto* ok = box->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
            box->addButton(QMessageBox::Cancel);
            // This runs after the outer callback has returned, so `path` is captured by copy.
            // Declining answers with no path; the file dialog is not opened again.
            show_without_owner(box, [box, ok, reply, answer, path](int) {
                reply(answer(box->clickedButton() == ok ? std::optional<Path>(path) : std::nullopt));
            });
        });
    });
}

// The caller must hold the returned pointer for as long as Qt is used, since dropping it destroys
// the application. It is empty when an application already exists, which then stays with its
// owner.
std::shared_ptr<void> start_application()
{
    if (QCoreApplication::instance())
        return {};
    // Takes effect only if set before the application object is created.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // QApplication keeps references to `argc` and `argv`, so they must outlive it; hence the
    // statics.
    static int argc = 1;
    static char name[] = "tovra";
    static char* argv[] = { name, nullptr };
    return std::make_shared<QApplication>(argc, argv);
}

}
