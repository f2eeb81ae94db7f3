// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QList>
#include <QString>
#include <optional>

class QCPAxisRect;
class QCPItemStraightLine;

// The trend's two cursors, each a vertical line across the values and every lane: the
// cursor, which follows the mouse, and the second cursor, put down by Shift+click (or the
// "第二光标" button) as the time the cursor's values are compared with.
class TrendCursors {
public:
    // The cursors cross `rect` too (the values' rect first, then each lane's).
    void addRect(QCPAxisRect* rect);

    std::optional<double> cursor() const { return m_cursor; }
    std::optional<double> second() const { return m_second; }
    void setCursor(double seconds);
    void setSecond(std::optional<double> seconds);

    // Hides the lines for a picture of the plot, or shows them again where they are set.
    void setDrawn(bool drawn);
    // The lines of the cursor, and of the second cursor: one a rect.
    QList<QCPItemStraightLine*> lines(bool second) const;

private:
    void place(QList<QCPItemStraightLine*>& lines, std::optional<double> seconds);

    QList<QCPAxisRect*> m_rects;
    QList<QCPItemStraightLine*> m_cursorLines;
    QList<QCPItemStraightLine*> m_secondLines;
    std::optional<double> m_cursor;
    std::optional<double> m_second;
    bool m_drawn = true;
};

// A reading at a cursor as its row shows it: a bit's ON or OFF text ("运行", or "1" and "0"
// without one), a value with the row's decimals and its unit ("23.5 °C").
QString trendValueText(const Point& row, double value);
// What changed from the second cursor's reading `reference` to the cursor's `value`: a value's
// difference with its sign, decimals and unit ("+1.5 °C", "-3", "0"), a bit's two texts
// ("停止 → 运行").
QString trendDeltaText(const Point& row, double value, double reference);
// A span of time between the cursors, to the millisecond: "12.5 s", "-0.25 s".
QString trendSpanText(double seconds);
