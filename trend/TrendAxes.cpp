// SPDX-License-Identifier: MIT
#include "trend/TrendAxes.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <numeric>

QList<int> trendAxesBySize(const QList<std::optional<std::pair<double, double>>>& ranges,
                           int axes) {
    // A row without readings gets size 0, the same as a row of zeros, so both sort last and never
    // open an axis.
    QList<double> sizes;
    for (const auto& range : ranges) {
        sizes << (range ? std::max(std::abs(range->first), std::abs(range->second)) : 0.0);
    }
    QList<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });
    QList<int> result(sizes.size(), 0);
    int axis = -1;
    double largest = 0;
    for (const int row : std::as_const(order)) {
        const double size = sizes[row];
        // Sizes 100000, 250, 30 and 20 get axes 0, 1, 1 and 2: 30 is within ten times of 250, 20
        // is not. Exactly ten times still shares.
        if (size > 0 && (axis < 0 || size * 10 < largest)) {
            axis = std::min(axis + 1, axes - 1);
            largest = size;
        }
        // The axis is still -1 when no row has a size above 0; such rows go on axis 0.
        result[row] = std::max(axis, 0);
    }
    return result;
}

QCPAxis* TrendAxes::axis(int index) {
    if (m_axes.isEmpty()) {
        m_axes << m_rect->axis(QCPAxis::atLeft) << m_rect->axis(QCPAxis::atRight);
    }
    // Makes every axis up to `index`, so that even indexes are always on the left and odd ones on
    // the right. Added axes start hidden, and showing them is left to the caller.
    while (m_axes.size() <= index) {
        QCPAxis* added =
            m_rect->addAxis(m_axes.size() % 2 == 0 ? QCPAxis::atLeft : QCPAxis::atRight);
        added->setVisible(false);
        added->grid()->setVisible(false);
        m_axes << added;
    }
    return m_axes[index];
}

int TrendAxes::indexOf(const QCPAxis* axis) const {
    return int(m_axes.indexOf(const_cast<QCPAxis*>(axis)));
}
