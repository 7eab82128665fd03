#pragma once

// Drawing a path that is kept and drawn again, frame after frame. Qt keeps the
// converted form of every path it draws with the path's data, some kilobytes however
// short the path, for as long as the path lives: a kept scene of a hundred thousand
// pieces would hold most of a gigabyte. These draw from a copy of the path, whose
// converted form goes with it.

class QBrush;
class QPainter;
class QPainterPath;
class QPen;

namespace kit {

void fill_kept_path(QPainter&, QPainterPath const&, QBrush const&);
void stroke_kept_path(QPainter&, QPainterPath const&, QPen const&);

}
