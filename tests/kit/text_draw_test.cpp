#include "gui.hpp"

#include "kit/text_draw.hpp"
#include "text/glyph.hpp"
#include "text/paragraph.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

namespace {

// Light text on a dark background, as the default theme draws it.
QRgb const BACKGROUND = qRgb(0x1a, 0x1b, 0x26);
QRgb const FOREGROUND = qRgb(0xc0, 0xca, 0xf5);

double lightness(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3.0;
}

// How much of the text colour the image holds, in whole pixels.
double ink(QImage const& image)
{
    double total = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            total += std::clamp((lightness(image.pixel(x, y)) - lightness(BACKGROUND)) / (lightness(FOREGROUND) - lightness(BACKGROUND)), 0.0, 1.0);
    return total;
}

QImage canvas(text::Paragraph const& paragraph)
{
    QImage image(int(paragraph.width()) + 20, int(paragraph.height()) + 10, QImage::Format_RGB32);
    image.fill(BACKGROUND);
    return image;
}

QImage on_screen(text::Paragraph const& paragraph)
{
    QImage image = canvas(paragraph);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::paint_paragraph(painter, paragraph, { 5, 5 }, kit::Color { qRed(FOREGROUND) / 255.f, qGreen(FOREGROUND) / 255.f, qBlue(FOREGROUND) / 255.f, 1 });
    return image;
}

// The engine's own rasters of the glyphs, as the PNG export draws them.
QImage rastered(text::Paragraph const& paragraph)
{
    QImage image = canvas(paragraph);
    std::vector<int> coverage(std::size_t(image.width() * image.height()), 0);
    for (auto const& line : paragraph.lines()) {
        for (auto const& g : paragraph.glyphs(line)) {
            int whole = 0;
            auto const key = text::RasterKey::at({ g.font, g.id, g.weight, g.flags }, g.size, 5 + g.x + g.size * g.x_offset, whole);
            auto const raster = text::rasterize_glyph(key);
            if (!raster)
                continue;
            int const baseline = int(std::lround(5 + line.baseline() - g.size * g.y_offset));
            for (int y = 0; y < raster->height; ++y) {
                for (int x = 0; x < raster->width; ++x) {
                    int const px = whole + raster->left + x, py = baseline + raster->top + y;
                    if (px >= 0 && py >= 0 && px < image.width() && py < image.height()) {
                        int& c = coverage[std::size_t(py * image.width() + px)];
                        c = std::min(255, c + raster->pixels[std::size_t(y * raster->width + x)]);
                    }
                }
            }
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double const a = coverage[std::size_t(y * image.width() + x)] / 255.0;
            auto const mix = [a](int f, int b) { return int(std::lround(b + (f - b) * a)); };
            image.setPixel(x, y, qRgb(mix(qRed(FOREGROUND), qRed(BACKGROUND)), mix(qGreen(FOREGROUND), qGreen(BACKGROUND)), mix(qBlue(FOREGROUND), qBlue(BACKGROUND))));
        }
    }
    return image;
}

using KitTextWeight = test::Gui;

}

// The words of one run in each script, drawn at the weights the views use: body
// text, card text and map branches in medium, bold text and headings in semibold,
// bold in a heading. Inter and Loma are CFF faces, the others TrueType; where a
// script's family lacks the weight (Lohit has only a regular, Inter no bold, the
// others no medium) its nearest face is emboldened. Every face is drawn on screen
// with the ink its face and emboldening give it, as the exports draw it; each step up
// is heavier unless the same face serves both; and emboldening adds about the ink
// Inter's own faces add, so no script stands out lighter or heavier in its run.
TEST_F(KitTextWeight, EveryScriptOfARunIsDrawnAtTheRunsWeight)
{
    constexpr float SIZE = 15;
    constexpr std::array<std::uint16_t, 4> WEIGHTS { text::WEIGHT_NORMAL, text::WEIGHT_MEDIUM, text::WEIGHT_SEMIBOLD, text::WEIGHT_BOLD };
    std::array<char const*, 6> const words { "Version", "עברית", "한국어", "العربية", "नमस्ते", "สวัสดี" };
    struct Drawn {
        text::FontId font { 0 };
        bool emboldened { false };
        // Ink over the word's regular ink.
        double gain { 1 };
    };
    std::map<std::string, std::array<Drawn, 4>> drawn;
    for (auto const* word : words) {
        double regular = 0;
        for (std::size_t w = 0; w < WEIGHTS.size(); ++w) {
            SCOPED_TRACE(std::string(word) + " at " + std::to_string(WEIGHTS[w]));
            text::ParagraphSettings settings;
            settings.size = SIZE;
            settings.font.weight = WEIGHTS[w];
            auto const paragraph = text::Paragraph::make(word, settings);
            double const screen = ink(on_screen(*paragraph));
            double const exported = ink(rastered(*paragraph));
            EXPECT_NEAR(screen / exported, 1.0, 0.05) << "drawn on screen with " << screen << " pixels of ink, by its face " << exported;
            if (w == 0)
                regular = screen;
            auto const& glyph = paragraph->glyphs().front();
            drawn[word][w] = { glyph.font, text::synthetic_bold(glyph.font, glyph.weight, glyph.flags) > 0, screen / regular };
        }
    }
    auto const& latin = drawn[words[0]];
    EXPECT_TRUE(latin[3].emboldened) << "bold in a heading looks like the heading";
    for (auto const* word : words) {
        SCOPED_TRACE(word);
        auto const& at = drawn[word];
        for (std::size_t w = 1; w < WEIGHTS.size(); ++w) {
            SCOPED_TRACE(WEIGHTS[w]);
            if (at[w].font != at[w - 1].font || at[w].emboldened) {
                EXPECT_GT(at[w].gain, at[w - 1].gain * 1.04) << "no heavier than at " << WEIGHTS[w - 1];
            }
            if (at[w].emboldened) {
                EXPECT_NEAR(at[w].gain, latin[w].gain, 0.15) << "emboldened to another weight than the Latin of its run";
            }
        }
    }
}
