#include "dialog.hpp"
#include "known_folders.hpp"

#include "base/paths.hpp"
#include "kit/qt_window.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>
#include <QThread>
#include <QSet>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>

namespace platform::dialog {

namespace {

// The width of a title bar's buttons and edges, about, under the usual window managers.
constexpr int TITLE_BAR_BUTTONS = 120;

// Who brings a dialog up: the user, who waits for it and answers it at once, or the
// program, while the user may be typing (an error of work under way, a question of
// the update checks).
enum class Raised : bool { ByTheUser, OnItsOwn };

using kit::core::AnyMessage;
using Reply = std::function<void(std::optional<AnyMessage>)>;

kit::core::task::Node on_main_thread(std::function<void(Reply)> start)
{
    return { kit::core::task::MainThread { std::move(start) } };
}

QStringList name_filter_list(std::vector<Filter> const& filters)
{
    QStringList out;
    for (auto const& f : filters) {
        QStringList patterns;
        for (auto const& e : f.extensions)
            patterns << QStringLiteral("*.") + QString::fromStdString(e);
        out << QString::fromStdString(f.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return out;
}

QString name_filters(std::vector<Filter> const& filters)
{
    return name_filter_list(filters).join(QStringLiteral(";;"));
}

std::optional<Path> chosen_path(QFileDialog const& d, int result)
{
    auto const files = d.selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return base::paths::normal(Path(files.front().toStdString()));
}

// The window a dialog belongs to: the one the user is in (a dialog asked from a dialog
// belongs to that dialog's window), else the one last found so, else the first shown.
QWindow* asking_window()
{
    static QPointer<QWindow> last;
    QWindow* w = QGuiApplication::focusWindow();
    while (w && w->transientParent())
        w = w->transientParent();
    if (w)
        last = w;
    if (last && last->isVisible())
        return last;
    for (auto* top : QGuiApplication::topLevelWindows())
        if (top->isVisible() && !top->transientParent() && top->type() == Qt::Window)
            return top;
    return nullptr;
}

// Keys that type text: a letter, a digit, a sign or a space, with no command key held.
bool types_text(QKeyEvent const& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    auto const text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// The typing of the user, as the program's windows get it.
struct Typing {
    // When the last key that types text was pressed.
    std::optional<std::chrono::steady_clock::time_point> last {};
};
Typing typing;

// Sees every key press of the program before its window does, to keep the typing's time.
class TypingClock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && types_text(static_cast<QKeyEvent const&>(*e)) && !static_cast<QKeyEvent const*>(e)->isAutoRepeat()) {
            typing.last = std::chrono::steady_clock::now();
        }
        return false;
    }
};

// A notice that comes up while the user types was not seen yet, and a pause in the
// typing does not say it was: until the user turns to it (a click on it, Tab or
// Escape), every key (text, Space, Enter, arrows, Backspace, Ctrl+S) reaches the
// window it stands above, where it was meant to go, so no key of the page's answers
// the notice or is lost to it. All the keys of one that came up while nobody typed are
// its own.
class TypingPassesOn : public QObject {
public:
    TypingPassesOn(QDialog* dialog, QWindow* page)
        : QObject(dialog)
        , m_page(page)
    {
        if (typing.last && std::chrono::steady_clock::now() - *typing.last < TYPED_BEFORE_NOTICE)
            dialog->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            m_turned_to = true;
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto const& key = static_cast<QKeyEvent const&>(*e);
        bool const press = key.type() == QEvent::KeyPress;
        if (press && turns_to_dialog(key))
            m_turned_to = true;
        // A release goes where its press went.
        bool const passed_on = press ? !m_turned_to : m_passed.remove(key.key());
        if (!passed_on)
            return false;
        if (press)
            m_passed.insert(key.key());
        if (m_page) {
            QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                key.isAutoRepeat(), key.count());
            QCoreApplication::sendEvent(m_page, &copy);
        }
        return true;
    }

private:
    // The keys that move to a dialog's buttons or close it, which typing in a page does
    // not press: a user who presses one has seen it.
    static bool turns_to_dialog(QKeyEvent const& key)
    {
        return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Escape;
    }

    QPointer<QWindow> m_page;
    bool m_turned_to { false };
    QSet<int> m_passed;
};

// Shows the dialog without waiting for it, above the window it is about (none given:
// the window that asked) and keeping that window's input meanwhile, and calls `done`
// with its result once it closes.
void show_for_window(QDialog* d, std::function<void(int)> done, std::optional<kit::core::WindowId> about = {}, Raised raised = Raised::ByTheUser)
{
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setModal(false);
    QWindow* owner = about ? kit::qt_window(*about) : nullptr;
    if (!owner)
        owner = asking_window();
    if (owner) {
        d->setWindowModality(Qt::WindowModal);
        d->winId();
        d->windowHandle()->setTransientParent(owner);
    }
    QObject::connect(d, &QDialog::finished, d, [done = std::move(done)](int result) { done(result); });
    d->show();
    if (raised == Raised::OnItsOwn)
        new TypingPassesOn(d, owner);
}

QMessageBox* message_box(Level level, std::string const& caption, std::string const& text)
{
    auto const icon = level == Level::Error ? QMessageBox::Critical : level == Level::Warning ? QMessageBox::Warning : QMessageBox::Information;
    auto* box = new QMessageBox(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton);
    // File names and file contents reach these texts: "<body>" in an error is text.
    box->setTextFormat(Qt::PlainText);
    // What went wrong names a file and its folder, which the user may want to copy.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A box as narrow as a short text would have the window manager cut its title in
    // the middle ("Could not s…e the note"): it is made as wide as the title needs,
    // with room for the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        auto const title_width = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()) * 5 / 4 + TITLE_BAR_BUTTONS;
        grid->addItem(new QSpacerItem(title_width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

}

namespace {

// The reports on the screen, by title and text; used on the main thread only.
std::vector<std::pair<std::string, std::string>>& shown_reports()
{
    static std::vector<std::pair<std::string, std::string>> shown;
    return shown;
}

// A failure that several roads notice at once is said once: a report the screen shows
// already is not shown again beside it.
kit::core::task::Node report(std::string caption, std::string text, Raised raised)
{
    return on_main_thread([caption = std::move(caption), text = std::move(text), raised](Reply reply) {
        auto said = std::pair(caption, text);
        auto& shown = shown_reports();
        if (std::find(shown.begin(), shown.end(), said) != shown.end()) {
            reply(std::nullopt);
            return;
        }
        shown.push_back(said);
        auto* box = message_box(Level::Error, caption, text);
        box->addButton(QMessageBox::Ok);
        show_for_window(box, [reply, said](int) {
            auto& still = shown_reports();
            if (auto at = std::find(still.begin(), still.end(), said); at != still.end())
                still.erase(at);
            reply(std::nullopt);
        }, std::nullopt, raised);
    });
}

}

kit::core::task::Node message_task(std::string caption, std::string text)
{
    return report(std::move(caption), std::move(text), Raised::ByTheUser);
}

kit::core::task::Node notice_task(std::string caption, std::string text)
{
    return report(std::move(caption), std::move(text), Raised::OnItsOwn);
}

kit::core::task::Node confirm(std::string text, std::string caption, std::string ok_label, std::function<AnyMessage(bool)> answer)
{
    return on_main_thread([=](Reply reply) {
        auto* box = message_box(Level::Information, caption, text);
        auto* ok = box->addButton(QString::fromStdString(ok_label), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Cancel);
        show_for_window(box, [box, ok, reply, answer](int) { reply(answer(box->clickedButton() == ok)); });
    });
}

namespace {

// Where a dialog opens: the caller's folder, else the user's Documents, never the
// process's working folder.
QString start_folder(std::optional<Path> const& start)
{
    if (start && !start->empty())
        return QString::fromStdString(start->string());
    if (auto documents = platform::documents_folder())
        return QString::fromStdString(documents->string());
    return QString();
}

}

namespace {

bool has_extension(Path const& path, std::vector<std::string> const& extensions)
{
    auto ext = path.extension().native();
    if (ext.size() < 2)
        return false;
    ext.erase(0, 1);
    // As the dialog's own filter matches: without regard to case.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

// The files of `folder` whose names are not UTF-8, with one of the extensions, by the
// names they show under; hidden ones are left out, as the dialog leaves them out.
std::vector<Path> files_not_utf8(Path const& folder, std::vector<std::string> const& extensions)
{
    std::vector<Path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        auto const name = it->path().filename().native();
        std::error_code kind;
        if (unicode::is_valid_utf8(name) || name.starts_with('.') || !it->is_regular_file(kind) || !has_extension(it->path(), extensions))
            continue;
        found.push_back(it->path());
    }
    std::sort(found.begin(), found.end(), [](Path const& a, Path const& b) {
        return unicode::shown_name(a.filename().native()) < unicode::shown_name(b.filename().native());
    });
    return found;
}

// The dialog that picks existing files. Qt reads a folder through its own listing,
// which leaves out every entry whose name is not UTF-8, and its answer is text, which
// cannot hold such a name: the files of the folder shown that it leaves out are listed
// below its own list, by the names `shown_name` gives them, and one picked there is
// answered by its bytes. Only a dialog drawn by Qt has that list; a platform's own
// dialog lists the folder itself.
class OpenDialog : public QFileDialog {
public:
    OpenDialog(std::string const& title, std::optional<Path> const& start, std::vector<Filter> filters, FileMode mode)
        : QFileDialog(nullptr, QString::fromStdString(title), start_folder(start), name_filters(filters))
        , m_filters(std::move(filters))
    {
        setFileMode(mode);
    }

    // Adds the list, once Qt has made its widgets.
    void list_files_not_utf8()
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* own = findChild<QListView*>(QStringLiteral("listView"));
        if (!grid || !own || m_list)
            return;
        m_label = new QLabel(QStringLiteral("Also in this folder:"), this);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("filesNotUtf8"));
        m_list->setSelectionMode(fileMode() == ExistingFiles ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        m_list->setMaximumHeight(m_list->fontMetrics().height() * 5);
        auto const row = grid->rowCount();
        grid->addWidget(m_label, row, 0);
        grid->addWidget(m_list, row, 1, 1, grid->columnCount() - 1);
        connect(this, &QFileDialog::directoryEntered, this, [this] { fill(); });
        connect(this, &QFileDialog::filterSelected, this, [this] { fill(); });
        connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });
        connect(m_list, &QListWidget::itemSelectionChanged, this, [this, own] {
            if (m_list->selectedItems().isEmpty())
                return;
            // One choice at a time: the other list's goes, and Open takes this one.
            own->clearSelection();
            if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                for (auto* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        button->setEnabled(true);
        });
        connect(own->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, own] {
            if (own->selectionModel()->hasSelection())
                m_list->clearSelection();
        });
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textEdited, m_list, &QListWidget::clearSelection);
        fill();
    }

    // The files chosen, by their bytes; none when dismissed.
    std::vector<Path> chosen(int result) const
    {
        if (result != QDialog::Accepted)
            return {};
        if (!m_exact.empty())
            return m_exact;
        std::vector<Path> files;
        for (auto const& file : selectedFiles())
            if (!file.isEmpty())
                files.push_back(base::paths::normal(Path(file.toStdString())));
        return files;
    }

    void accept() override
    {
        m_exact.clear();
        if (m_list)
            for (auto* item : m_list->selectedItems())
                m_exact.push_back(m_paths[static_cast<std::size_t>(m_list->row(item))]);
        if (m_exact.empty())
            return QFileDialog::accept();
        QDialog::accept();
    }

private:
    void fill()
    {
        std::vector<std::string> extensions;
        auto const shown = name_filter_list(m_filters).indexOf(selectedNameFilter());
        for (std::size_t i = 0; i < m_filters.size(); ++i)
            if (shown < 0 || static_cast<std::size_t>(shown) == i)
                extensions.insert(extensions.end(), m_filters[i].extensions.begin(), m_filters[i].extensions.end());
        m_paths = files_not_utf8(Path(directory().absolutePath().toStdString()), extensions);
        m_list->clear();
        for (auto const& path : m_paths)
            m_list->addItem(QString::fromStdString(unicode::shown_name(path.filename().native())));
        m_label->setVisible(!m_paths.empty());
        m_list->setVisible(!m_paths.empty());
    }

    std::vector<Filter> m_filters;
    QLabel* m_label { nullptr };
    QListWidget* m_list { nullptr };
    std::vector<Path> m_paths;
    std::vector<Path> m_exact;
};

kit::core::task::Node pick_existing(std::string title, std::vector<Filter> filters, std::optional<Path> start, QFileDialog::FileMode mode,
    std::function<AnyMessage(std::vector<Path>)> answer)
{
    return on_main_thread([=](Reply reply) {
        auto* d = new OpenDialog(title, start, filters, mode);
        show_for_window(d, [d, reply, answer](int result) { reply(answer(d->chosen(result))); });
        d->list_files_not_utf8();
    });
}

}

kit::core::task::Node pick_file(std::string title, std::vector<Filter> filters, std::optional<Path> start, Answer answer)
{
    return pick_existing(std::move(title), std::move(filters), std::move(start), QFileDialog::ExistingFile, [answer](std::vector<Path> chosen) {
        return answer(chosen.empty() ? std::nullopt : std::optional(std::move(chosen.front())));
    });
}

kit::core::task::Node pick_files(std::string title, std::vector<Filter> filters, std::function<AnyMessage(std::vector<Path>)> answer)
{
    return pick_existing(std::move(title), std::move(filters), std::nullopt, QFileDialog::ExistingFiles, std::move(answer));
}

kit::core::task::Node pick_folder(std::string title, std::optional<Path> start, Answer answer)
{
    return on_main_thread([=](Reply reply) {
        auto* d = new QFileDialog(nullptr, QString::fromStdString(title), start_folder(start));
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
        show_for_window(d, [d, reply, answer](int result) { reply(answer(chosen_path(*d, result))); });
    });
}

Path with_extension(Path chosen, std::string const& ext)
{
    chosen.replace_extension("." + ext);
    return chosen;
}

std::string replace_question(Path const& path)
{
    return "\u201c" + unicode::shown_name(path.filename().native()) + "\u201d already exists. Do you want to replace it?";
}

namespace {

// A save dialog whose answer always carries the extension; when replacing it names
// another file that exists, the user is asked before it is answered.
kit::core::task::Node pick_save_path(std::string title, Filter filter, std::string stem, std::optional<Path> start, OnDisk on_disk, Answer answer)
{
    return on_main_thread([=](Reply reply) {
        auto const ext = filter.extensions.front();
        auto const name = stem + "." + ext;
        auto const folder = start_folder(start);
        auto const suggested = folder.isEmpty() ? QString::fromStdString(name) : folder + QStringLiteral("/") + QString::fromStdString(name);
        auto* d = new QFileDialog(nullptr, QString::fromStdString(title), suggested, name_filters({ filter }));
        d->setAcceptMode(QFileDialog::AcceptSave);
        show_for_window(d, [d, reply, answer, ext, on_disk](int result) {
            auto chosen = chosen_path(*d, result);
            if (!chosen)
                return reply(answer(std::nullopt));
            auto path = with_extension(*chosen, ext);
            if (on_disk)
                path = on_disk(path);
            std::error_code ec;
            if (path == *chosen || !std::filesystem::exists(path, ec))
                return reply(answer(path));
            // Qt asked about the name typed; the name answered is another one.
            auto* box = message_box(Level::Information, "Replace file", replace_question(path));
            auto* ok = box->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
            box->addButton(QMessageBox::Cancel);
            show_for_window(box, [box, ok, reply, answer, path](int) {
                reply(answer(box->clickedButton() == ok ? std::optional<Path>(path) : std::nullopt));
            });
        });
    });
}

}

kit::core::task::Node pick_note_save_path(std::string stem, std::optional<Path> start, OnDisk on_disk, Answer answer)
{
    return pick_save_path("Save Note", { "Markdown note", { "md" } }, std::move(stem), std::move(start), std::move(on_disk), std::move(answer));
}

kit::core::task::Node pick_map_save_path(std::string stem, std::optional<Path> start, OnDisk on_disk, Answer answer)
{
    return pick_save_path("Save Mind Map", { "Tovra mind map", { "tovra" } }, std::move(stem), std::move(start), std::move(on_disk), std::move(answer));
}

kit::core::task::Node pick_export_path(std::string title, Filter filter, std::string stem, OnDisk on_disk, Answer answer)
{
    return pick_save_path(std::move(title), std::move(filter), std::move(stem), std::nullopt, std::move(on_disk), std::move(answer));
}

std::string save_changes_question(std::string const& name)
{
    return "Do you want to save the changes made to \u201c" + name + "\u201d? Your changes will be lost if you don\u2019t save them.";
}

kit::core::task::Node ask_save_changes(std::string name, kit::core::WindowId about, std::function<AnyMessage(SaveAnswer)> answer)
{
    return on_main_thread([=](Reply reply) {
        auto* box = message_box(Level::Warning, "Unsaved changes", save_changes_question(name));
        auto* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
        auto* discard = box->addButton(QString::fromUtf8("Don\u2019t Save"), QMessageBox::DestructiveRole);
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(save);
        show_for_window(
            box,
            [box, save, discard, reply, answer](int) {
                auto const* clicked = box->clickedButton();
                reply(answer(clicked == save ? SaveAnswer::Save : clicked == discard ? SaveAnswer::DontSave : SaveAnswer::Cancel));
            },
            about);
    });
}

std::shared_ptr<void> start_application()
{
    if (QCoreApplication::instance())
        return {};
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Ties the windows to the installed "tovra.desktop" (its name and icon in the shell).
    QGuiApplication::setDesktopFileName("tovra");
    static int argc = 1;
    static char name[] = "tovra";
    static char* argv[] = { name, nullptr };
    // Qt aborts when no platform plugin starts; the program ends with its own words.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, QMessageLogContext const& context, QString const& text) {
        if (type != QtFatalMsg) {
            if (previous)
                previous(type, context, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
            return;
        }
        std::fprintf(stderr, "%.*s\n", static_cast<int>(NO_WINDOW.size()), NO_WINDOW.data());
        std::_Exit(1);
    });
    auto application = std::make_shared<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    application->installEventFilter(new TypingClock(application.get()));
    return application;
}

std::optional<std::size_t> ask_and_wait(platform::Question const& question)
{
    auto answer = std::make_shared<std::promise<std::optional<std::size_t>>>();
    auto future = answer->get_future();
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return std::nullopt; // waiting here would stop the very loop that shows it
    QMetaObject::invokeMethod(
        app,
        [question, answer] {
            auto* box = message_box(question.level, question.caption, question.text);
            std::vector<QAbstractButton*> buttons;
            // Escape takes the last button, which in every question means what
            // closing the dialog means (remind later, install on quit, OK).
            for (std::size_t i = 0; i < question.buttons.size(); ++i) {
                auto const role = i == 0 ? QMessageBox::AcceptRole : i + 1 == question.buttons.size() ? QMessageBox::RejectRole : QMessageBox::ActionRole;
                buttons.push_back(box->addButton(QString::fromStdString(question.buttons[i]), role));
            }
            show_for_window(box, [box, buttons, answer](int) {
                std::optional<std::size_t> chosen;
                for (std::size_t i = 0; i < buttons.size(); ++i)
                    if (box->clickedButton() == buttons[i])
                        chosen = i;
                answer->set_value(chosen);
            }, std::nullopt, Raised::OnItsOwn);
        },
        Qt::QueuedConnection);
    try {
        return future.get();
    } catch (std::future_error const&) {
        return std::nullopt; // the program ended with the dialog unshown
    }
}

}
