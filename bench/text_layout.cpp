// Shaping and wrapping a few thousand paragraphs, beside QTextLayout on the same
// texts, font and widths. The goal is to be no slower than Qt. The same words as one
// paragraph (about 400 KB on one line) should cost about what the paragraphs cost.

#include "text/font_system.hpp"
#include "text/paragraph.hpp"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds one fixed set of random paragraphs and times laying it out in several ways, at wrap
// widths passed as benchmark arguments. The benchmarks share the text and take their Tovra
// settings from one function, so their figures can be set side by side. Each loop hands its
// heights to DoNotOptimize, which keeps the compiler from dropping the work. The main function
// sets up Qt and the fonts before it runs the registered benchmarks, since both layouts ask for
// Inter by name.
constexpr int PARAGRAPHS = 2000;
constexpr float SIZE = 15;

std::vector<std::string> const& texts()
{
    // Built on the first call and kept, so later calls return the same strings by reference.
    static std::vector<std::string> const result = [] {
        static char const* const words[] = { "the", "notebook", "keeps", "maps", "and", "notes", "offline", "with",
            "links", "between", "them", "a", "board", "of", "cards", "shows", "todos", "due", "tomorrow", "efficiently",
            "Übersicht", "café", "naïve", "fjord", "waffle", "typography", "ligatures", "—", "42", "(draft)" };
        // The fixed seed gives the same paragraphs on every run of one build, so runs can be
        // compared.
        std::mt19937 random(7);
        // Both bounds are inclusive, hence the minus one: 30 words give indices 0 to 29.
        std::uniform_int_distribution<int> word(0, std::size(words) - 1);
        std::uniform_int_distribution<int> length(4, 60);
        std::vector<std::string> paragraphs;
        for (int i = 0; i < PARAGRAPHS; ++i) {
            std::string paragraph;
            // The length is drawn once, as the loop starts, giving 4 to 60 words.
            for (int n = length(random); n > 0; --n) {
                if (!paragraph.empty())
                    paragraph += ' ';
                paragraph += words[word(random)];
            }
            paragraphs.push_back(paragraph);
        }
        return paragraphs;
    }();
    return result;
}

text::ParagraphSettings settings(float width)
{
    text::ParagraphSettings settings;
    settings.size = SIZE;
    // The Qt benchmark sets no line height, so the two height totals need not agree.
    settings.line_height = text::LineHeight::relative(1.6f);
    settings.width = width;
    settings.wrap = text::Wrap::WordOrGlyph;
    settings.font.family = "Inter";
    return settings;
}

void TovraLayout(benchmark::State& state)
{
    auto const& paragraphs = texts();
    auto s = settings(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        float height = 0;
        for (auto const& paragraph : paragraphs)
            height += text::Paragraph::make(paragraph, s)->height();
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * PARAGRAPHS);
}

void TovraRewrap(benchmark::State& state)
{
    // Shaped before the timed loop, so only the rewrapping to the new width is measured.
    std::vector<text::SharedParagraph> shaped;
    for (auto const& paragraph : texts())
        shaped.push_back(text::Paragraph::make(paragraph, settings(10000)));
    float width = static_cast<float>(state.range(0));
    for (auto _ : state) {
        float height = 0;
        for (auto const& paragraph : shaped)
            height += paragraph->rewrapped(width)->height();
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * PARAGRAPHS);
}

std::string const& one_line()
{
    static std::string const result = [] {
        std::string line;
        for (auto const& paragraph : texts())
            line += paragraph + ' ';
        return line;
    }();
    return result;
}

void TovraOneLongLine(benchmark::State& state)
{
    auto s = settings(static_cast<float>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Paragraph::make(one_line(), s)->height());
    // Counts 2000 items though one paragraph is made, so the rate compares directly with
    // TovraLayout.
    state.SetItemsProcessed(state.iterations() * PARAGRAPHS);
}

void QtLayout(benchmark::State& state)
{
    // Converted to QString ahead of the loop, which keeps the UTF-8 decoding out of Qt's time.
    std::vector<QString> paragraphs;
    for (auto const& paragraph : texts())
        paragraphs.push_back(QString::fromUtf8(paragraph.data(), static_cast<qsizetype>(paragraph.size())));
    QFont font("Inter");
    font.setPixelSize(static_cast<int>(SIZE));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal width = static_cast<qreal>(state.range(0));
    for (auto _ : state) {
        qreal height = 0;
        for (auto const& paragraph : paragraphs) {
            // A new layout per paragraph and iteration, so no shaping is carried over from the
            // last one.
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides where the line ends, so it must be set before the height is
                // read or the next line created.
                line.setLineWidth(width);
                line.setPosition({ 0, height });
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * PARAGRAPHS);
}

BENCHMARK(TovraLayout)->Arg(120)->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(QtLayout)->Arg(120)->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(TovraOneLongLine)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(TovraRewrap)->Arg(120)->Arg(300)->Arg(800)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Must come before the application is constructed, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    text::register_embedded_fonts();
    // Qt gets the very same Inter bytes.
    for (auto const& font : text::embedded_fonts())
        if (std::string_view(font.name).starts_with("Inter"))
            QFontDatabase::addApplicationFontFromData(
                QByteArray(reinterpret_cast<char const*>(font.bytes.data()), static_cast<qsizetype>(font.bytes.size())));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
