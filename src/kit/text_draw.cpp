#include "kit/text_draw.hpp"

#include "kit/qt_convert.hpp"
#include "kit/renderer.hpp"
#include "text/font_system.hpp"
#include "text/glyph.hpp"
#include "text/paragraph.hpp"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#if QT_CONFIG(freetype)
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

QT_BEGIN_NAMESPACE
// Qt's FreeType library of the calling thread; QtGui exports it.
FT_Library qt_getFreetype();
QT_END_NAMESPACE
#endif

namespace kit {

namespace {

// The slant the text engine gives synthetic italic in its outlines and rasters.
constexpr qreal SYNTHETIC_SLANT = 0.2;
// Runs smaller than this are hidden markers: they keep their bytes but draw nothing.
constexpr float SMALLEST_DRAWN_SIZE = 0.5f;

// Qt fonts made from the engine's own face bytes, so shapes and positions agree.
// Made and used on the main thread only.
using RawFonts = std::map<std::pair<text::FontId, std::uint32_t>, QRawFont>;

RawFonts& raw_fonts()
{
    // Qt's font engines must go before the application does, so the cache empties
    // when it ends rather than at process exit.
    static RawFonts* fonts = [] {
        qAddPostRoutine([] { raw_fonts().clear(); });
        return new RawFonts();
    }();
    return *fonts;
}

// Qt darkens the stems of small CFF glyphs and blends them gamma-corrected, which no
// TrueType face gets: text in a CFF face (Inter, Loma) would look a weight heavier
// than the TrueType faces that draw the other scripts of its run, by more on dark
// themes, and heavier than the exports draw it. Every face is drawn as FreeType
// renders it, as the engine's own rasters are. Before the first Qt font engine only.
void draw_every_face_alike()
{
#if QT_CONFIG(freetype)
    [[maybe_unused]] static bool const done = [] {
        FT_Bool const no_darkening = true;
        return FT_Property_Set(qt_getFreetype(), "cff", "no-stem-darkening", &no_darkening) == 0;
    }();
#endif
}

QRawFont const& raw_font(text::FontId id, float size)
{
    draw_every_face_alike();
    RawFonts& cache = raw_fonts();
    auto const key = std::make_pair(id, std::bit_cast<std::uint32_t>(size));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    QRawFont font;
    if (auto const face = text::font_system().face(id)) {
        // The face bytes live as long as the process, so Qt may keep pointing at them.
        QByteArray const bytes = QByteArray::fromRawData(reinterpret_cast<char const*>(face->bytes.data()), qsizetype(face->bytes.size()));
        font.loadFromData(bytes, size, QFont::PreferNoHinting);
    }
    return cache.emplace(key, std::move(font)).first->second;
}

// Faces never change once registered, so the answer is kept per face. Main thread only.
bool has_color(text::FontId id)
{
    static std::unordered_map<text::FontId, bool> known;
    if (auto it = known.find(id); it != known.end())
        return it->second;
    auto const face = text::font_system().face(id);
    return known.emplace(id, face && face->has_color).first->second;
}

// A colour glyph as the engine rasters it, with its offset from the origin in pixels.
struct ColourGlyph {
    QImage image;
    int left { 0 };
    int top { 0 };
};

// Colour fonts (emoji) are bitmap strikes that Qt's raw fonts cannot draw; the
// engine's own raster of each glyph is kept instead. Main thread only.
ColourGlyph const* colour_glyph(text::RasterKey const& key)
{
    static std::unordered_map<text::RasterKey, std::optional<ColourGlyph>, text::RasterKeyHash> cache;
    // Emoji are few; a text that cycles through thousands of sizes starts over.
    constexpr std::size_t MOST_KEPT = 2048;
    if (auto it = cache.find(key); it != cache.end())
        return it->second ? &*it->second : nullptr;
    if (cache.size() >= MOST_KEPT)
        cache.clear();
    std::optional<ColourGlyph> made;
    if (auto raster = text::rasterize_glyph(key); raster && raster->kind == text::GlyphImage::Kind::Color) {
        QImage image(raster->width, raster->height, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < raster->height; ++y)
            std::memcpy(image.scanLine(y), raster->pixels.data() + std::size_t(y) * std::size_t(raster->width) * 4, std::size_t(raster->width) * 4);
        made = ColourGlyph { std::move(image), raster->left, raster->top };
    }
    auto const& kept = cache.emplace(key, std::move(made)).first->second;
    return kept ? &*kept : nullptr;
}

// Draws at the device's own pixel size, so a scaled window gets sharp emoji.
void draw_colour_glyph(QPainter& painter, text::Glyph const& g, QPointF at)
{
    qreal const scale = painter.deviceTransform().m11() > 0 ? painter.deviceTransform().m11() : 1;
    int whole = 0;
    text::GlyphKey const glyph { g.font, g.id, g.weight, g.flags };
    auto const key = text::RasterKey::at(glyph, static_cast<float>(g.size * scale), static_cast<float>(at.x() * scale), whole);
    ColourGlyph const* drawn = colour_glyph(key);
    if (drawn == nullptr)
        return;
    qreal const baseline = std::round(at.y() * scale);
    QRectF const target((whole + drawn->left) / scale, (baseline + drawn->top) / scale, drawn->image.width() / scale,
        drawn->image.height() / scale);
    painter.drawImage(target, drawn->image);
}

struct GlyphKeyHash {
    std::size_t operator()(text::GlyphKey const& key) const
    {
        return std::hash<std::uint64_t>()((std::uint64_t(key.font) << 32) ^ (std::uint64_t(key.glyph) << 16) ^ (std::uint64_t(key.weight) << 4) ^ key.flags);
    }
};

// A glyph drawn heavier than its face, as the engine's widened outline at 1000 units
// to the em with y down: the same shape the PNG and PDF exports draw, widened across
// and along, rather than a copy shifted sideways whose soft edges darken twice. Main
// thread only.
QPainterPath const& emboldened_outline(text::GlyphKey const& key)
{
    static std::unordered_map<text::GlyphKey, QPainterPath, GlyphKeyHash> cache;
    // A text that cycles through more glyphs than this starts over.
    constexpr std::size_t MOST_KEPT = 8192;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= MOST_KEPT)
        cache.clear();
    QPainterPath path;
    using Verb = text::PathCommand::Verb;
    for (auto const& c : text::glyph_outline(key).value_or(std::vector<text::PathCommand> {})) {
        switch (c.verb) {
        case Verb::Move:
            path.moveTo(c.x, -c.y);
            break;
        case Verb::Line:
            path.lineTo(c.x, -c.y);
            break;
        case Verb::Quad:
            path.quadTo(c.x1, -c.y1, c.x, -c.y);
            break;
        case Verb::Cubic:
            path.cubicTo(c.x1, -c.y1, c.x2, -c.y2, c.x, -c.y);
            break;
        case Verb::Close:
            path.closeSubpath();
            break;
        }
    }
    return cache.emplace(key, std::move(path)).first->second;
}

struct RunKey {
    text::FontId font;
    float size;
    std::uint32_t flags;
    std::uint16_t weight;
    Color color;

    bool operator==(RunKey const&) const = default;
};

// Gathers glyphs while they share a font, size and colour, and paints them as one run.
// Synthetic italic slants about its line's baseline, so those runs end with the line.
class GlyphBatch {
public:
    explicit GlyphBatch(QPainter& painter)
        : m_painter(painter)
    {
        // Reused between calls; painting happens on the main thread only.
        ids().clear();
        positions().clear();
    }

    void add(text::Paragraph const& paragraph, Point origin, Color color)
    {
        for (auto const& line : paragraph.lines()) {
            float const baseline = origin.y + line.baseline();
            for (auto const& g : paragraph.glyphs(line)) {
                if (g.size < SMALLEST_DRAWN_SIZE)
                    continue;
                QPointF const at(origin.x + g.x + g.size * g.x_offset, baseline + g.y - g.size * g.y_offset);
                if (has_color(g.font)) {
                    // Drawn in place, between the runs before and after it.
                    flush();
                    draw_colour_glyph(m_painter, g, at);
                    continue;
                }
                RunKey const key { g.font, g.size, g.flags, g.weight, g.color.value_or(color) };
                if (m_key && !(*m_key == key))
                    flush();
                m_key = key;
                m_baseline = baseline;
                ids().push_back(g.id);
                positions().push_back(at);
            }
            if (m_key && (m_key->flags & text::FLAG_SYNTHETIC_ITALIC))
                flush();
        }
    }

    void flush()
    {
        if (!m_key || ids().isEmpty()) {
            m_key.reset();
            return;
        }
        RunKey const key = *m_key;
        m_key.reset();
        QRawFont const& font = raw_font(key.font, key.size);
        if (font.isValid()) {
            QGlyphRun run;
            run.setRawFont(font);
            run.setGlyphIndexes(ids());
            run.setPositions(positions());
            if (!m_pen || !(*m_pen == key.color)) {
                m_painter.setPen(to_qcolor(key.color));
                m_pen = key.color;
            }
            if (key.flags & text::FLAG_SYNTHETIC_ITALIC) {
                m_painter.save();
                QTransform slant;
                slant.translate(0, m_baseline);
                slant.shear(-SYNTHETIC_SLANT, 0);
                slant.translate(0, -m_baseline);
                m_painter.setTransform(slant, true);
                draw_run(run, key);
                m_painter.restore();
            } else {
                draw_run(run, key);
            }
        }
        ids().clear();
        positions().clear();
    }

    // The painter's pen may change behind the batch (a clip's save and restore).
    void forget_pen() { m_pen.reset(); }

private:
    // Synthetic bold fills the widened outlines; synthetic italic is the painter's
    // slant, so the outlines are taken upright.
    void draw_run(QGlyphRun const& run, RunKey const& key)
    {
        if (text::synthetic_bold(key.font, key.weight, key.flags) <= 0) {
            m_painter.drawGlyphRun(QPointF(), run);
            return;
        }
        qreal const scale = key.size / 1000.0;
        QPainterPath glyphs;
        glyphs.setFillRule(Qt::WindingFill);
        for (qsizetype i = 0; i < ids().size(); ++i) {
            text::GlyphKey const glyph { key.font, static_cast<std::uint16_t>(ids()[i]), key.weight, key.flags & ~text::FLAG_SYNTHETIC_ITALIC };
            QPointF const at = positions()[i];
            glyphs.addPath(QTransform(scale, 0, 0, scale, at.x(), at.y()).map(emboldened_outline(glyph)));
        }
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.fillPath(glyphs, to_qcolor(key.color));
        m_painter.restore();
    }

    static QVector<quint32>& ids()
    {
        static QVector<quint32> v;
        return v;
    }
    static QVector<QPointF>& positions()
    {
        static QVector<QPointF> v;
        return v;
    }

    QPainter& m_painter;
    std::optional<RunKey> m_key {};
    float m_baseline { 0 };
    std::optional<Color> m_pen {};
};

}

void paint_paragraph(QPainter& painter, text::Paragraph const& paragraph, Point origin, Color color)
{
    GlyphBatch batch(painter);
    batch.add(paragraph, origin, color);
    batch.flush();
}

void paint_paragraphs(QPainter& painter, std::span<ParagraphDraw const> paragraphs)
{
    GlyphBatch batch(painter);
    for (auto const& p : paragraphs) {
        if (!p.clip) {
            batch.add(*p.paragraph, p.origin, p.color);
            continue;
        }
        batch.flush();
        painter.save();
        painter.setClipRect(to_qrect(*p.clip), Qt::IntersectClip);
        batch.add(*p.paragraph, p.origin, p.color);
        batch.flush();
        painter.restore();
        batch.forget_pen();
    }
    batch.flush();
}

void draw_paragraph(Renderer& renderer, text::SharedParagraph const& paragraph, Point origin, Color color, Rectangle clip)
{
    if (!paragraph || paragraph->glyphs().empty())
        return;
    Rectangle const box { origin.x, origin.y, paragraph->width(), paragraph->height() };
    if (!box.intersects(clip) && box.width > 0)
        return;
    // Most labels fit their box: they need no clip of their own.
    bool const inside = clip.x <= box.x && clip.y <= box.y && clip.right() >= box.right() && clip.bottom() >= box.bottom();
    renderer.draw_glyphs({ paragraph, origin, color, inside ? std::nullopt : std::optional(clip) });
}

void draw_text(Renderer& renderer, TextSpec const& spec)
{
    text::ParagraphSettings settings;
    settings.width = spec.bounds.width;
    settings.size = spec.size;
    settings.line_height = spec.line_height;
    settings.font = spec.font;
    settings.align = spec.align_x;
    auto const paragraph = text::Paragraph::make(spec.content, settings);
    float y = spec.bounds.y;
    if (spec.align_y == Alignment::Center)
        y += (spec.bounds.height - paragraph->height()) / 2;
    else if (spec.align_y == Alignment::End)
        y += spec.bounds.height - paragraph->height();
    draw_paragraph(renderer, paragraph, { spec.bounds.x, y }, spec.color, spec.clip);
}

}
