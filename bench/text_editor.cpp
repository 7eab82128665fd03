// One keystroke in a text editor holding a 20,000-line (about 1 MB) text, shown at
// 1920 × 1080 offscreen: the key goes through the widget, its action is performed on
// the content, the view is rebuilt and laid out, and the frame drawn. Beside it, the
// same keystroke in QPlainTextEdit on the same text, drawn the same size. Goals: no
// slower than QPlainTextEdit, and under 8 ms a keystroke.

#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/text_editor.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each line comes out at 48 to 55 characters before its newline, which gives the roughly 1 MB both
// editors are given.
constexpr int LINES = 20000;
// Keystrokes go to the lines on screen in turn, so no one line grows without end.
constexpr int TYPED_LINES = 40;
// Used as pixels in the QPlainTextEdit font too, so both editors set the text at the same size.
constexpr float SIZE = 16;

std::string const& document()
{
    // Built on the first call and shared by the benchmarks, so they all work on identical text. No
    // word in the list holds an x, which the checks after the keystroke loops rely on.
    static std::string const text = [] {
        static char const* const words[] = { "the", "editor", "keeps", "every", "line", "shaped", "once", "and", "only",
            "lays", "out", "what", "changed", "when", "a", "key", "is", "typed", "into", "note" };
        std::string t;
        std::uint32_t seed = 12345;
        for (int l = 0; l < LINES; ++l) {
            std::size_t const start = t.size();
            // Whole words are added until the line reaches 48 characters, so column 5, where the
            // keystrokes land, exists on every line.
            while (t.size() - start < 48) {
                // A fixed seed and unsigned wrap-around give the same words on every run. The word
                // is picked from the upper 16 bits, since the low bits of such a generator repeat
                // quickly: the first step yields 87628868, shifted to 1337, and 1337 % 20 = 17
                // picks "typed".
                seed = seed * 1664525u + 1013904223u;
                t += words[(seed >> 16) % 20];
                t += ' ';
            }
            t += '\n';
        }
        return t;
    }();
    return text;
}

kit::Theme const& theme()
{
    static kit::Theme const t("Bench", { kit::Color::from_rgb8(0x1e1e2e), kit::Color::from_rgb8(0xcdd6f4), kit::Color::from_rgb8(0x89b4fa),
                                           kit::Color::from_rgb8(0xa6e3a1), kit::Color::from_rgb8(0xf9e2af), kit::Color::from_rgb8(0xf38ba8) });
    return t;
}

kit::core::keyboard::KeyPressed key_x()
{
    kit::core::keyboard::KeyPressed k;
    k.key = kit::core::keyboard::Key::of(std::string("x"));
    k.modified_key = k.key;
    k.text = "x";
    return k;
}

// Two interfaces are built per keystroke over one tree: the first turns the key into messages, the
// second shows the content after they are performed.
void BM_KitTextEditorKeystroke(benchmark::State& state)
{
    kit::core::Size const size { 1920, 1080 };
    kit::core::editor::Content content(document());
    // Captures the content by reference, so each call shows its current state. The editor's
    // actions come out as messages and change nothing until the loop performs them.
    auto const view = [&] {
        return kit::Element(kit::widget::TextEditor(content).size(SIZE).on_action([](kit::core::editor::Action a) { return kit::core::AnyMessage(std::move(a)); }));
    };
    // Outlives the interfaces built on it, carrying the focus from the click below into every
    // timed keystroke.
    kit::Tree tree;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    kit::Color const background = theme().palette().background;
    kit::MemoryClipboard clipboard;
    kit::core::Event const key = key_x();
    {
        // Focused, as a typing editor is; the first layout shapes every line.
        kit::UserInterface ui(view(), tree, size);
        std::vector<kit::core::AnyMessage> ignored;
        kit::Shell shell(ignored, clipboard);
        kit::core::Event const press = kit::core::mouse::ButtonPressed { kit::core::mouse::Button::Left };
        ui.update(std::span(&press, 1), kit::Cursor({ 100, 100 }), shell);
    }
    int n = 0;
    for (auto _ : state) {
        content.move_to({ std::size_t(n++ % TYPED_LINES), 5 });
        std::vector<kit::core::AnyMessage> messages;
        {
            kit::UserInterface ui(view(), tree, size);
            kit::Shell shell(messages, clipboard);
            ui.update(std::span(&key, 1), kit::Cursor::unavailable(), shell);
        }
        // Performed once the interface that produced them is gone. The cast throws if a message
        // holds anything but an editor action.
        for (auto& m : messages)
            content.perform(std::any_cast<kit::core::editor::Action>(m));
        kit::UserInterface ui(view(), tree, size);
        kit::Renderer renderer;
        ui.draw(renderer, theme(), kit::Style { theme().palette().text }, kit::Cursor::unavailable());
        QPainter painter(&image);
        // The image is reused, so the fill covers the previous keystroke's frame.
        painter.fillRect(image.rect(), QColor::fromRgbF(background.r, background.g, background.b));
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (content.line(0).find('x') == std::string_view::npos)
        state.SkipWithError("the keystroke was not typed");
}
BENCHMARK(BM_KitTextEditorKeystroke)->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditKeystroke(benchmark::State& state)
{
    QPlainTextEdit edit;
    QFont font("Inter");
    font.setPixelSize(int(SIZE));
    edit.setFont(font);
    edit.setPlainText(QString::fromStdString(document()));
    edit.resize(1920, 1080);
    edit.show();
    edit.setFocus();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    // Rendered once before the timing, so the first keystroke does not pay for the first frame.
    edit.render(&image);
    int n = 0;
    for (auto _ : state) {
        QTextCursor cursor(edit.document()->findBlockByNumber(n++ % TYPED_LINES));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
        edit.setTextCursor(cursor);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        // sendEvent delivers the key before it returns, so the render below already includes the
        // letter.
        QCoreApplication::sendEvent(&edit, &press);
        edit.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!edit.document()->firstBlock().text().contains('x'))
        state.SkipWithError("the keystroke was not typed");
}
BENCHMARK(BM_QPlainTextEditKeystroke)->Unit(benchmark::kMillisecond);

// Opening: the whole text shaped and laid out once, and the first frame drawn.
void BM_KitTextEditorOpen(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Filling the content is part of the timed opening, as setPlainText is in the Qt
        // counterpart.
        kit::core::editor::Content content(document());
        kit::Tree tree;
        kit::UserInterface ui(kit::widget::TextEditor(content).size(SIZE), tree, { 1920, 1080 });
        kit::Renderer renderer;
        ui.draw(renderer, theme(), kit::Style { theme().palette().text }, kit::Cursor::unavailable());
        QPainter painter(&image);
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_KitTextEditorOpen)->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditOpen(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    // Converted outside the loop, so the change to UTF-16 is not counted as opening time.
    QString const text = QString::fromStdString(document());
    for (auto _ : state) {
        QPlainTextEdit edit;
        QFont font("Inter");
        font.setPixelSize(int(SIZE));
        edit.setFont(font);
        edit.resize(1920, 1080);
        edit.setPlainText(text);
        edit.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPlainTextEditOpen)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // QPlainTextEdit is a widget, and widgets need a QApplication rather than a plain
    // QGuiApplication.
    return bench::run_gui_benchmarks<QApplication>(argc, argv);
}
