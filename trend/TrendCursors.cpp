// SPDX-License-Identifier: MIT
#include "trend/TrendCursors.h"

#include "points/PointScale.h"

#include <qcustomplot.h>

#include <cmath>

void TrendCursors::addRect(QCPAxisRect* rect) {
    m_rects << rect;
    const auto line = [&](const QPen& pen) {
        // The plot owns its items, so the lists here only point to them and nothing in this class
        // deletes them.
        auto* item = new QCPItemStraightLine(rect->parentPlot());
        // A straight line has no ends; the clip keeps it within its own rect.
        item->setClipAxisRect(rect);
        for (QCPItemPosition* point : {item->point1, item->point2}) {
            point->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        }
        item->setPen(pen);
        // A column of whole pixels, as sharp at any time as at another.
        item->setAntialiased(false);
        item->setSelectable(false);
        return item;
    };
    m_cursorLines << line(QPen(Qt::gray, 1, Qt::DashLine));
    m_secondLines << line(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashDotLine));
    // A rect added after the cursors were set shows them at once.
    place(m_cursorLines, m_cursor);
    place(m_secondLines, m_second);
}

void TrendCursors::setCursor(double seconds) {
    m_cursor = seconds;
    place(m_cursorLines, m_cursor);
}

// Nothing in `seconds` takes the second cursor away.
void TrendCursors::setSecond(std::optional<double> seconds) {
    m_second = seconds;
    place(m_secondLines, m_second);
}

// Only the visibility changes; the times stay, so the lines come back where they were.
void TrendCursors::setDrawn(bool drawn) {
    m_drawn = drawn;
    place(m_cursorLines, m_cursor);
    place(m_secondLines, m_second);
}

QList<QCPItemStraightLine*> TrendCursors::lines(bool second) const {
    return second ? m_secondLines : m_cursorLines;
}

void TrendCursors::place(QList<QCPItemStraightLine*>& lines, std::optional<double> seconds) {
    for (QCPItemStraightLine* line : lines) {
        line->setVisible(m_drawn && seconds.has_value());
        if (seconds) {
            // Two points at the same time make the line vertical; the values 0 and 1 only have to
            // differ, as the line runs on past both.
            line->point1->setCoords(*seconds, 0);
            line->point2->setCoords(*seconds, 1);
        }
    }
}

QString trendValueText(const Point& row, double value) {
    if (row.isBit()) {
        return bitText(row, value != 0);
    }
    const QString number = numberText(row, value);
    return row.unit.isEmpty() ? number : number + QLatin1Char(' ') + row.unit;
}

// From 22 to 23.5 the difference is 1.5. A minus sign comes with the number itself, so only the
// plus is added here, and a difference of 0 has no sign. A bit has no difference, so both its
// states are shown, the reference first.
QString trendDeltaText(const Point& row, double value, double reference) {
    if (row.isBit()) {
        return bitText(row, reference != 0) + QStringLiteral(" → ") + bitText(row, value != 0);
    }
    const double delta = value - reference;
    QString number = numberText(row, delta);
    if (delta > 0) {
        number.prepend(QLatin1Char('+'));
    }
    return row.unit.isEmpty() ? number : number + QLatin1Char(' ') + row.unit;
}

QString trendSpanText(double seconds) {
    // Rounded to milliseconds first: 12.5004 becomes 12.5. The 'g' format then drops trailing
    // zeros, and 12 digits hide the rest that a binary fraction leaves.
    return QStringLiteral("%1 s").arg(QString::number(std::round(seconds * 1000) / 1000, 'g', 12));
}
