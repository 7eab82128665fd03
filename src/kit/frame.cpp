/*
 * Records drawing calls as a list of operations and replays them later on a QPainter. Frame
 * appends to the list, into_geometry freezes it into a shared constant one, and Geometry::paint
 * walks it in order, so transforms and clips affect what was recorded after them. GeometryCache
 * keeps one such recording and makes it anew when it has none or the size differs.
 */
#include "kit/frame.hpp"

#include "kit/kept_path.hpp"
#include "kit/qt_convert.hpp"
#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "text/paragraph.hpp"

#include <QPainter>

#include <variant>

namespace kit {

namespace frame_detail {

struct FillOp {
    QPainterPath path;
    QColor color;
};
struct StrokeOp {
    QPainterPath path;
    QPen pen;
};
// Shaped when recorded; centred on its point when painted.
struct TextLine {
    text::SharedParagraph paragraph;
    Point center;
    Color color;
};
// Points to a constant line, so copying the operation does not copy the paragraph settings or
// shape anything again.
struct Text {
    std::shared_ptr<TextLine const> line;
};
struct Save {
};
struct Restore {
};
struct TransformOp {
    Transform transform;
};
struct Clip {
    Rectangle rect;
};

struct Op {
    std::variant<FillOp, StrokeOp, Text, Save, Restore, TransformOp, Clip> op;
};

}

using namespace frame_detail;

Frame::Frame(Size size)
    : m_size(size)
{
}

Frame::~Frame() = default;

void Frame::fill(Path const& path, Color color)
{
    m_ops.push_back({ FillOp { path.qt(), to_qcolor(color) } });
}

void Frame::stroke(Path const& path, Stroke const& stroke)
{
    m_ops.push_back({ StrokeOp { path.qt(), to_qpen(stroke) } });
}

void Frame::fill_text_centered(std::string content, Point center, float size, Color color, std::uint16_t weight)
{
    text::ParagraphSettings settings;
    settings.size = size;
    settings.font.weight = weight;
    // With wrapping off, no width limit is needed here, and paint centres the line by its measured
    // width.
    settings.wrap = text::Wrap::None;
    m_ops.push_back({ Text { std::make_shared<TextLine const>(TextLine { text::Paragraph::make(content, settings), center, color }) } });
}

void Frame::save()
{
    m_ops.push_back({ Save {} });
}

void Frame::restore()
{
    m_ops.push_back({ Restore {} });
}

void Frame::translate(Vector v)
{
    m_ops.push_back({ TransformOp { Transform::translate(v) } });
}

void Frame::scale(float s)
{
    m_ops.push_back({ TransformOp { Transform::scale(s) } });
}

void Frame::clip(Rectangle r)
{
    m_ops.push_back({ Clip { r } });
}

Geometry Frame::into_geometry() &&
{
    Geometry g;
    // The list moves out of the frame and becomes constant, so copies of the Geometry can share
    // it.
    g.m_ops = std::make_shared<std::vector<Op> const>(std::move(m_ops));
    return g;
}

void Geometry::paint(QPainter& painter) const
{
    // A default-made Geometry has no list and paints nothing.
    if (!m_ops)
        return;
    // Counts the saves made by this recording that are still open.
    int depth = 0;
    for (auto const& op : *m_ops) {
        if (auto const* f = std::get_if<FillOp>(&op.op)) {
            fill_kept_path(painter, f->path, f->color);
        } else if (auto const* s = std::get_if<StrokeOp>(&op.op)) {
            stroke_kept_path(painter, s->path, s->pen);
        } else if (auto const* text = std::get_if<Text>(&op.op)) {
            TextLine const& t = *text->line;
            // A paragraph 40 wide and 10 high centred on (100, 50) starts at (80, 45).
            Point const origin { t.center.x - t.paragraph->width() / 2, t.center.y - t.paragraph->height() / 2 };
            paint_paragraph(painter, *t.paragraph, origin, t.color);
        } else if (std::holds_alternative<Save>(op.op)) {
            painter.save();
            ++depth;
        } else if (std::holds_alternative<Restore>(op.op)) {
            // A restore without a recorded save is skipped; it would otherwise pop a state saved
            // by the caller.
            if (depth > 0) {
                painter.restore();
                --depth;
            }
        } else if (auto const* tr = std::get_if<TransformOp>(&op.op)) {
            // The painter applies the latest change to a point first, so this scales and then
            // moves: with a shift of 10 and a scale of 2, x = 3 lands at 16.
            painter.translate(tr->transform.translate_x, tr->transform.translate_y);
            painter.scale(tr->transform.scale_x, tr->transform.scale_y);
        } else if (auto const* c = std::get_if<Clip>(&op.op)) {
            // Intersecting means a clip can only narrow the one in force; a restore brings the
            // wider one back.
            painter.setClipRect(to_qrect(c->rect), Qt::IntersectClip);
        }
    }
    // An unbalanced recording must not leak its state into what is painted next.
    while (depth-- > 0)
        painter.restore();
}

Geometry GeometryCache::draw(Size size, std::function<void(Frame&)> const& record)
{
    // Only the size is compared. On a match `record` is not called, so a change in what it would
    // draw does not by itself cause a new recording.
    if (m_geometry && m_size == size)
        return *m_geometry;
    Frame frame(size);
    record(frame);
    // Stored only after `record` has returned, so if it throws, the earlier geometry and its size
    // remain a matching pair.
    m_geometry = std::move(frame).into_geometry();
    m_size = size;
    return *m_geometry;
}

}
