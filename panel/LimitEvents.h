// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"
#include "points/PointScale.h"

#include <QListWidget>
#include <optional>
#include <vector>

// The monitor's event list: each time a row's reading crosses one of its limits (above,
// below, within again), a line with the time. The first reading of a row is news only when
// it is outside; a poll without a reading changes nothing. It keeps the newest kKept lines.
class LimitEvents : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kKept = 1000;

    explicit LimitEvents(QWidget* parent = nullptr);

    // The rows are `rows` from now on: nothing is known of their readings yet. Shown while
    // any of them has limits, or a line is kept.
    void watch(const QList<Point>& rows);
    // The reading of row `index` in its units (nothing: none this poll). Returns whether it
    // lies outside the row's limits.
    bool check(int index, const std::optional<double>& value);

private:
    QList<Point> m_rows;
    // Where each row's last reading lay; nothing before its first.
    std::vector<std::optional<LimitState>> m_states;
};
