#pragma once

// Paints canvas drawing into an image, so tests look at pixels.

#include "kit/frame.hpp"
#include "theme/theme.hpp"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace test {

// The drawing of a frame of `size` logical pixels, at `scale` device pixels each,
// over a transparent image whose origin is `origin` logical pixels inside it.
inline QImage paint_frame(kit::Size size, std::function<void(kit::Frame&)> const& draw, float scale = 1, kit::Point origin = {})
{
    kit::Frame frame(size);
    draw(frame);
    kit::Geometry const geometry = std::move(frame).into_geometry();
    QImage image(int(std::ceil((size.width + 2 * origin.x) * scale)), int(std::ceil((size.height + 2 * origin.y) * scale)),
        QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(origin.x, origin.y);
    geometry.paint(painter);
    return image;
}

// A colour as the image stores it (8 bits a channel), for exact comparisons.
inline QRgb rgb_of(base::Color c)
{
    auto const byte = [](float v) { return int(std::lround(v * 255)); };
    return qRgb(byte(c.r), byte(c.g), byte(c.b));
}

inline QRgb role_rgb(theme::ColorRole role)
{
    return rgb_of(theme::current_palette()[role]);
}

// Whether the pixel at (x, y) is exactly the opaque colour `colour`.
inline bool shows(QImage const& image, int x, int y, QRgb colour)
{
    return image.pixel(x, y) == (colour | 0xff000000u);
}

// Where the pixels of exactly `colour` lie inside `within`: their bounding box and
// how many there are.
struct Patch {
    QRect bounds {};
    int count { 0 };
};

inline Patch patch_of(QImage const& image, QRgb colour, QRect within)
{
    Patch patch;
    within = within.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (shows(image, x, y, colour)) {
                patch.bounds |= QRect(x, y, 1, 1);
                ++patch.count;
            }
    return patch;
}

// The longest run of pixels of exactly `colour` side by side on each row.
inline std::vector<int> longest_runs(QImage const& image, QRgb colour)
{
    std::vector<int> runs(std::size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = shows(image, x, y, colour) ? run + 1 : 0;
            runs[std::size_t(y)] = std::max(runs[std::size_t(y)], run);
        }
    }
    return runs;
}

// Whether two opaque colours differ by at most `tolerance` in every channel.
inline bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether two images of one size differ by at most `tolerance` in any channel of any
// pixel: the same drawing reached by another float rounding.
inline bool same_image(QImage const& a, QImage const& b, int tolerance = 3)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (!near(p, q, tolerance) || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                return false;
        }
    return true;
}

// Sets the current theme for one test and puts the old one back.
struct ThemeScope {
    explicit ThemeScope(theme::ThemeId id)
        : saved(theme::CURRENT)
    {
        theme::CURRENT = id;
    }
    ~ThemeScope() { theme::CURRENT = saved; }
    theme::ThemeId saved;
};

}
