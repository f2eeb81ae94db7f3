// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <optional>

class QCPAxis;
class QCPAxisRect;

// The value axes of the trend's values: the left and right axes of the plot, then one more
// on each side. Rows whose readings differ in size by more than ten times are not drawn on
// one axis: a counter at 100,000 would flatten a temperature at 25 to a line.
constexpr int kTrendValueAxes = 4;

// Where the user put a row: on the axis of its size, or on the left or the right axis.
enum class TrendAxisChoice { Automatic, Left, Right };

// The value axis (0 to `axes` - 1) of each row, from the lowest and highest reading each row
// holds (nothing: no reading, or hidden). A row's size is the larger of its
// readings' magnitudes. The largest row opens axis 0, and every row within ten times of the
// largest on an axis shares it; the next row smaller than that opens the next axis. Rows
// beyond the last axis share the last; a row of zeros, or without readings, shares the axis
// of the smallest.
QList<int> trendAxesBySize(const QList<std::optional<std::pair<double, double>>>& ranges,
                           int axes = kTrendValueAxes);

// The plot's value axes in `rect`: axis 0 its left, 1 its right, then a second left and a
// second right axis, made when first asked for.
class TrendAxes {
public:
    explicit TrendAxes(QCPAxisRect* rect)
        : m_rect(rect) {}

    QCPAxis* axis(int index);
    // The axis's index, or -1 for one that is not a value axis here.
    int indexOf(const QCPAxis* axis) const;
    // The axes made so far.
    QList<QCPAxis*> made() const { return m_axes; }

private:
    QCPAxisRect* m_rect;
    QList<QCPAxis*> m_axes;
};
