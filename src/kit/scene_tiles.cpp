#include "kit/scene_tiles.hpp"

#include "kit/scene_cache.hpp"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

// Tiles are drawn this far past their edges, and only the middle kept: Qt's
// rasteriser places a stroke that runs far past the device it draws on up to about
// half a pixel off near that device's edges, which would show as seams.
constexpr int BLEED = 32;
// Qt blends an image of more than about 96 rows on its thread pool, whose hand-offs
// cost more than blending a tile; strips of 64 rows stay on this thread.
constexpr int STRIP = 64;
// Beyond this a translation no longer lands on whole pixels as an int.
constexpr double FARTHEST = 1e8;

int tile_of(double device) { return int(std::floor(device / SceneTiles::SIZE)); }

// The tile of a device coordinate, held within [first, last]; a shape's bounds can lie past any int.
int tile_within(double device, int first, int last)
{
    return int(std::clamp(std::floor(device / SceneTiles::SIZE), double(first), double(last)));
}

// Where the pixels of a shape reach, in device pixels from the scene's origin:
// antialiasing reaches a pixel past the shape.
QRectF reach_of(QRectF const& bounds, double scale)
{
    return QRectF(bounds.x() * scale - 1, bounds.y() * scale - 1, bounds.width() * scale + 2, bounds.height() * scale + 2);
}

// The box around the points of each piece of a path (from one move to the next),
// control points included, which holds its curves.
template<typename F>
void for_each_piece(QPainterPath const& path, F&& piece)
{
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto flush = [&] {
        if (x1 >= x0)
            piece(QRectF(x0, y0, x1 - x0, y1 - y0));
    };
    for (int i = 0, n = path.elementCount(); i < n; ++i) {
        QPainterPath::Element const e = path.elementAt(i);
        if (e.isMoveTo()) {
            flush();
            x0 = x1 = e.x;
            y0 = y1 = e.y;
            continue;
        }
        x0 = std::min(x0, e.x);
        x1 = std::max(x1, e.x);
        y0 = std::min(y0, e.y);
        y1 = std::max(y1, e.y);
    }
    flush();
}

}

bool SceneTiles::paint(QPainter& painter, SceneCache const& scene)
{
    QTransform const device = painter.deviceTransform();
    double const scale = device.m11();
    if (device.type() > QTransform::TxScale || !(scale > 0) || std::abs(device.m22() - scale) > 1e-9 * scale
        || std::abs(device.dx()) > FARTHEST || std::abs(device.dy()) > FARTHEST)
        return false;
    QPaintDevice* target = painter.device();
    // Where the scene's origin lands, at a whole device pixel so that tiles align.
    int const ox = int(std::lround(device.dx())), oy = int(std::lround(device.dy()));
    QRect area = painter.hasClipping() ? device.mapRect(painter.clipBoundingRect()).toAlignedRect() : QRect(0, 0, target->width(), target->height());
    area &= QRect(0, 0, target->width(), target->height());

    // The painter's own coordinates from device pixels, and the scene placed under them.
    qreal const ratio = target->devicePixelRatioF();
    QTransform const from_device = QTransform::fromScale(1 / ratio, 1 / ratio);
    painter.save();
    Key const key { scene.id(), scene.version(), scale };
    Block const range { tile_of(area.left() - ox), tile_of(area.top() - oy), tile_of(area.left() + area.width() - 1 - ox),
        tile_of(area.top() + area.height() - 1 - oy) };
    if (key != m_key) {
        // A scene that replaces one shown for more than a frame is likely to stay in turn
        // (a paste, an edit): its tiles are drawn at once, whatever it changed. One that
        // replaces a scene of a single frame is an animation's, drawn directly unless it
        // changed little, or its owner knows no animation runs.
        bool const steady = m_steady || m_still;
        m_steady = false;
        bool const tiled = m_key && m_key->scale == scale && !area.isEmpty() && (drop_changed(scene, scale, range) || steady);
        m_key = key;
        remember_shown(scene);
        if (!tiled) {
            m_tiles.clear();
            painter.setWorldTransform(QTransform(scale, 0, 0, scale, ox, oy) * from_device);
            QRectF const visible((area.x() - ox) / scale, (area.y() - oy) / scale, area.width() / scale, area.height() / scale);
            scene.paint(painter, visible);
            painter.restore();
            return true;
        }
    } else {
        m_steady = true;
    }
    if (area.isEmpty()) {
        painter.restore();
        return true;
    }
    for (auto const& block : missing(range))
        draw(scene, scale, block);
    painter.setWorldTransform(from_device);
    for (int row = range.row0; row <= range.row1; ++row)
        for (int column = range.column0; column <= range.column1; ++column) {
            QImage const& tile = m_tiles[{ column, row }];
            QPoint const at(ox + column * SIZE, oy + row * SIZE);
            for (int strip = 0; strip < SIZE && !tile.isNull(); strip += STRIP)
                if (area.intersects(QRect(at.x(), at.y() + strip, SIZE, STRIP)))
                    painter.drawImage(QPoint(at.x(), at.y() + strip), tile, QRect(0, strip, SIZE, STRIP));
        }
    painter.restore();
    drop_far(range);
    return true;
}

// Drops the held tiles whose pixels the scene's shapes would draw otherwise than the
// shapes they show: those reached by a shape that is new, gone, of another colour, or
// drawn after a shape it was drawn before (a pixel's colour depends on the order of the
// shapes over it). Shapes are matched by print and colour, each with the first unmatched
// one of the same in the shown order. False when that leaves more than two thirds of
// the view's tiles to draw: drawing tiles costs about a quarter more than drawing their
// area directly, and blitting the kept ones is not free.
bool SceneTiles::drop_changed(SceneCache const& scene, double scale, Block const& range)
{
    auto const& shapes = scene.shapes();
    auto key_of = [](std::uint64_t print, Color const& c) {
        std::uint64_t h = print;
        for (float v : { c.r, c.g, c.b, c.a }) {
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            h = (h ^ b) * 0x100000001b3ull;
        }
        return h;
    };
    // Each shown shape's place, by key, in drawing order.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> places;
    places.reserve(m_shown.size());
    for (std::uint32_t i = 0; i < m_shown.size(); ++i)
        places[key_of(m_shown[i].print, m_shown[i].color)].push_back(i);
    std::unordered_map<std::uint64_t, std::size_t> taken;
    std::vector<char> matched(m_shown.size(), 0);
    // Each piece of a path apart: an arrowhead and the dot at a connection's far end are
    // one path, and a dash group runs across the screen.
    std::vector<QRectF> changed;
    auto add_changed = [&](QPainterPath const& path, float pen_reach) {
        for_each_piece(path, [&](QRectF const& points) {
            changed.push_back(reach_of(points.adjusted(-pen_reach, -pen_reach, pen_reach, pen_reach), scale));
        });
    };
    std::int64_t latest = -1;
    for (auto const& shape : shapes) {
        std::uint64_t const k = key_of(shape.print, shape.color);
        auto found = places.find(k);
        std::optional<std::uint32_t> at;
        if (found != places.end()) {
            auto& next = taken[k];
            if (next < found->second.size()) {
                Shown const& shown = m_shown[found->second[next]];
                if (shown.print == shape.print && shown.color == shape.color)
                    at = found->second[next++];
            }
        }
        if (!at) {
            add_changed(shape.path, shape.reach);
            continue;
        }
        matched[*at] = 1;
        if (std::int64_t(*at) < latest)
            add_changed(shape.path, shape.reach);
        latest = std::max(latest, std::int64_t(*at));
    }
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        if (!matched[i])
            add_changed(m_shown[i].path, m_shown[i].reach);

    // Tiles are kept only within a tile of the view's range.
    int const first_column = range.column0 - KEPT_AROUND, last_column = range.column1 + KEPT_AROUND;
    int const first_row = range.row0 - KEPT_AROUND, last_row = range.row1 + KEPT_AROUND;
    int const columns = last_column - first_column + 1;
    std::vector<char> reached(std::size_t(columns * (last_row - first_row + 1)), 0);
    for (auto const& reach : changed) {
        if (reach.right() < double(first_column) * SIZE || reach.left() >= double(last_column + 1) * SIZE
            || reach.bottom() < double(first_row) * SIZE || reach.top() >= double(last_row + 1) * SIZE)
            continue;
        int const c0 = tile_within(reach.left(), first_column, last_column), c1 = tile_within(reach.right(), first_column, last_column);
        int const r0 = tile_within(reach.top(), first_row, last_row), r1 = tile_within(reach.bottom(), first_row, last_row);
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                reached[std::size_t((row - first_row) * columns + column - first_column)] = 1;
    }
    std::erase_if(m_tiles, [&](auto const& tile) {
        auto [column, row] = tile.first;
        return column < first_column || column > last_column || row < first_row || row > last_row
            || reached[std::size_t((row - first_row) * columns + column - first_column)] != 0;
    });
    std::size_t in_view = 0, kept = 0;
    for (int row = range.row0; row <= range.row1; ++row)
        for (int column = range.column0; column <= range.column1; ++column) {
            ++in_view;
            kept += reached[std::size_t((row - first_row) * columns + column - first_column)] ? 0 : 1;
        }
    return 3 * kept >= in_view;
}

void SceneTiles::remember_shown(SceneCache const& scene)
{
    m_shown.clear();
    m_shown.reserve(scene.shapes().size());
    for (auto const& shape : scene.shapes())
        m_shown.push_back({ shape.print, shape.color, shape.path, shape.reach });
}

// The tiles of the range that are missing, as blocks of whole tiles: the runs of
// each row, a run joined to the block above it when both span the same columns. A
// pan uncovers a column or a row of tiles, a new scene all of them: a block or two.
std::vector<SceneTiles::Block> SceneTiles::missing(Block const& range) const
{
    std::vector<Block> blocks;
    std::vector<std::size_t> open; // blocks reaching the row above
    for (int row = range.row0; row <= range.row1; ++row) {
        std::vector<std::size_t> now;
        for (int column = range.column0; column <= range.column1; ++column) {
            if (m_tiles.contains({ column, row }))
                continue;
            int end = column;
            while (end + 1 <= range.column1 && !m_tiles.contains({ end + 1, row }))
                ++end;
            auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) { return blocks[i].column0 == column && blocks[i].column1 == end; });
            if (same != open.end()) {
                blocks[*same].row1 = row;
                now.push_back(*same);
            } else {
                blocks.push_back({ column, row, end, row });
                now.push_back(blocks.size() - 1);
            }
            column = end;
        }
        open = std::move(now);
    }
    return blocks;
}

// One image for each band of the block's rows, drawn past its edges, cut into tiles: a
// shape is stroked once however many tiles of a band it crosses. The bands are drawn
// side by side on threads of their own: a new scene draws the whole view, and a column
// of thousands of branches keeps the rasteriser busy for a few hundred milliseconds on
// one core. Each band's pixels are those a pan that uncovers its rows alone would draw,
// so the tiles do not depend on how the rows were split. A tile that no shape reaches
// is kept empty.
void SceneTiles::draw(SceneCache const& scene, double scale, Block const& block)
{
    int const rows = block.row1 - block.row0 + 1;
    // The processors this process may run on: more bands than those only take turns.
    int const threads = std::clamp(QThread::idealThreadCount(), 1, MAX_BANDS);
    int const bands = std::min(rows, threads);
    std::vector<Sheet> sheets { std::size_t(bands) };
    auto band_of = [&](int b) {
        int const first = block.row0 + rows * b / bands, last = block.row0 + rows * (b + 1) / bands - 1;
        return Block { block.column0, first, block.column1, last };
    };
    {
        std::vector<std::jthread> helpers;
        for (int b = 1; b < bands; ++b)
            helpers.emplace_back([&, b] { sheets[std::size_t(b)] = draw_sheet(scene, scale, band_of(b)); });
        sheets[0] = draw_sheet(scene, scale, band_of(0));
    }
    int const columns = block.column1 - block.column0 + 1;
    for (int b = 0; b < bands; ++b) {
        Block const band = band_of(b);
        Sheet const& sheet = sheets[std::size_t(b)];
        for (int row = band.row0; row <= band.row1; ++row)
            for (int column = band.column0; column <= band.column1; ++column) {
                QImage& tile = m_tiles[{ column, row }];
                if (!sheet.reached[std::size_t((row - band.row0) * columns + column - band.column0)])
                    continue; // a null image
                tile = sheet.image.copy(BLEED + (column - band.column0) * SIZE, BLEED + (row - band.row0) * SIZE, SIZE, SIZE);
                ++m_drawn;
            }
    }
}

SceneTiles::Sheet SceneTiles::draw_sheet(SceneCache const& scene, double scale, Block const& block)
{
    int const columns = block.column1 - block.column0 + 1, rows = block.row1 - block.row0 + 1;
    Sheet sheet { QImage(columns * SIZE + 2 * BLEED, rows * SIZE + 2 * BLEED, QImage::Format_ARGB32_Premultiplied),
        std::vector<char>(std::size_t(columns * rows), 0) };
    sheet.image.fill(Qt::transparent);
    QPainter painter(&sheet.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setTransform(QTransform(scale, 0, 0, scale, BLEED - double(block.column0) * SIZE, BLEED - double(block.row0) * SIZE));
    for (auto const& shape : scene.shapes()) {
        QRectF const reach = reach_of(shape.bounds, scale);
        if (reach.right() < double(block.column0) * SIZE || reach.left() >= double(block.column1 + 1) * SIZE
            || reach.bottom() < double(block.row0) * SIZE || reach.top() >= double(block.row1 + 1) * SIZE)
            continue;
        int const c0 = tile_within(reach.left(), block.column0, block.column1), c1 = tile_within(reach.right(), block.column0, block.column1);
        int const r0 = tile_within(reach.top(), block.row0, block.row1), r1 = tile_within(reach.bottom(), block.row0, block.row1);
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                sheet.reached[std::size_t((row - block.row0) * columns + column - block.column0)] = 1;
        SceneCache::paint_shape(painter, shape);
    }
    return sheet;
}

void SceneTiles::drop_far(Block const& range)
{
    std::erase_if(m_tiles, [&](auto const& tile) {
        auto [column, row] = tile.first;
        return column < range.column0 - KEPT_AROUND || column > range.column1 + KEPT_AROUND || row < range.row0 - KEPT_AROUND
            || row > range.row1 + KEPT_AROUND;
    });
}

}
