#pragma once

#include "kit/fwd.hpp"
#include "kit/core/geometry.hpp"
#include "kit/path.hpp"

#include <QColor>
#include <QPen>
#include <QRectF>

namespace kit {

QColor to_qcolor(Color);
QRectF to_qrect(Rectangle);
// The pen for a stroke; dash lengths and the mitre limit converted to Qt's units.
QPen to_qpen(Stroke const&);

}
