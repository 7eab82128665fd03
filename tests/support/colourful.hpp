#pragma once

#include <QRgb>

#include <algorithm>

namespace test {

// Far from grey: a pixel of a colour glyph rather than of tinted text or a background.
inline bool colourful(QRgb c)
{
    int const high = std::max({ qRed(c), qGreen(c), qBlue(c) });
    int const low = std::min({ qRed(c), qGreen(c), qBlue(c) });
    return high - low > 0x60;
}

}
