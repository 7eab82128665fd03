#pragma once

// A drawn scene kept as device-pixel images in a grid of square tiles, so that a
// pan blits what was drawn and paints only the tiles it uncovers. The grid is
// anchored at the scene's origin scaled to device pixels, and the scene is placed
// at the nearest whole device pixel, so that a tile's pixels depend only on the
// scene, the scale and the tile's place in the grid: a tile drawn at one pan shows
// the same at any other. A scene's first frame at a scale is drawn directly, and its
// tiles are made when it is drawn again. When the scene changes at the same scale, the
// tiles that a shape added, removed, recoloured or drawn in another order reaches are
// dropped and drawn again from the new scene, the others kept (and, when the frame
// before was drawn directly, all are drawn): an edit moves a few shapes. A change that
// reaches more than two thirds of the view's tiles (most frames of an animation) drops
// them all and draws directly, unless the scene before it was shown for more than a
// frame or the owner said the scene is still (no animation runs): such a scene is
// drawn into tiles at once, the next frame blits them. Tiles are kept only near the view.

#include "kit/fwd.hpp"
#include "kit/theme.hpp"

#include <QImage>
#include <QPainterPath>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace kit {

class SceneTiles {
public:
    static constexpr int SIZE = 256; // device pixels a side
    // Tiles kept around those the view needs, so that a pan back and forth keeps them.
    static constexpr int KEPT_AROUND = 1;

    // Paints the scene under the painter's transform inside its clip. False, with
    // nothing painted, when the transform is not a uniform scale and a translation.
    bool paint(QPainter&, SceneCache const&);
    // Whether the scenes painted from now on are still, not an animation's frames.
    void set_still(bool still) { m_still = still; }

    // The tiles held (those with nothing drawn in them included), and how many were drawn so far.
    std::size_t held() const { return m_tiles.size(); }
    std::uint64_t drawn() const { return m_drawn; }

private:
    struct Key {
        std::uint64_t scene { 0 };
        std::uint64_t version { 0 };
        double scale { 0 };
        bool operator==(Key const&) const = default;
    };
    using Place = std::pair<int, int>; // column, row
    // Tiles from column0, row0 to column1, row1, both included.
    struct Block {
        int column0 { 0 };
        int row0 { 0 };
        int column1 { 0 };
        int row1 { 0 };
    };

    // What the held tiles show of each shape, in drawing order.
    struct Shown {
        std::uint64_t print { 0 };
        Color color {};
        QPainterPath path {}; // shared with the scene's
        float reach { 0 };
    };

    std::vector<Block> missing(Block const& range) const;
    bool drop_changed(SceneCache const&, double scale, Block const& range);
    void remember_shown(SceneCache const&);
    // A band of rows drawn on one image, with the tiles of it that a shape reaches.
    struct Sheet {
        QImage image;
        std::vector<char> reached; // by row, then column
    };
    // More bands than this gain little: a view is a few rows of tiles.
    static constexpr int MAX_BANDS = 8;

    void draw(SceneCache const&, double scale, Block const&);
    static Sheet draw_sheet(SceneCache const&, double scale, Block const&);
    void drop_far(Block const& range);

    std::optional<Key> m_key; // of the last paint, and of the tiles held
    bool m_steady { false }; // the last paint's scene was painted before it too
    bool m_still { false };
    // A null image for a tile that nothing reaches.
    std::map<Place, QImage> m_tiles;
    std::vector<Shown> m_shown; // while tiles are held
    std::uint64_t m_drawn { 0 };
};

}
