// SPDX-License-Identifier: MIT
#include "trend/TrendPalette.h"

#include <iterator>

namespace {

// Picks a row's pen by its number: the remainder by the palette's size gives the colour, the
// quotient the dash style.
const QColor kColours[kTrendColours] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                        QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                        QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

} // namespace

QColor trendColour(int row) {
    return kColours[row % kTrendColours];
}

QPen trendPen(int row, const QColor& chosen) {
    QPen pen(chosen.isValid() ? chosen : trendColour(row), 1);
    // Row 10 gives 10 / 8 = 1, dashed; row 32 gives 4 % 4 = 0, solid again.
    pen.setStyle(kStyles[(row / kTrendColours) % int(std::size(kStyles))]);
    return pen;
}
