// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPen>

// The rows' pens: eight colours that stay apart on white, then the same eight dashed, dotted
// and dash-dotted for the rows after them, so that 32 rows have 32 pens; beyond those the
// pens come round again. A colour the user chose for a row takes the palette's place.
constexpr int kTrendColours = 8;

// The palette's colour of row `row` (0 on).
QColor trendColour(int row);
// Row `row`'s pen, one pixel wide: `chosen` when it is a valid colour, else the palette's,
// and the dashes of its round of the palette.
QPen trendPen(int row, const QColor& chosen = QColor());
