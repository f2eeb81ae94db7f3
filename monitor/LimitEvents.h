// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"
#include "points/PointScale.h"

#include <QDateTime>
#include <QListWidget>
#include <optional>
#include <vector>

// The monitor's event list, a line with the time for each: a row's reading crossing one of
// its limits (above, below, within again), and what the monitor is told (the line lost and
// back, a box shown, a log's next file). The first reading of a row is news only when it is
// outside; a poll without a reading changes nothing. It keeps the newest kKept lines.
class LimitEvents : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kKept = 1000;

    explicit LimitEvents(QWidget* parent = nullptr);

    // The rows are `rows` from now on. A row whose name and limits are as they were keeps
    // what is known of its last reading; of the others nothing is known yet.
    void watch(const QList<Point>& rows);
    // The reading of row `index` in its units (nothing: none this poll). Returns whether it
    // lies outside the row's limits.
    bool check(int index, const std::optional<double>& value);
    // Adds the event `text` at `at`.
    void add(const QString& text, const QDateTime& at = QDateTime::currentDateTime());
    // Shows `line` (a time stamp and a text, as a file keeps it) without telling anyone.
    void showKept(const QString& time, const QString& text);
    // Whether the list is worth its room: a line is kept, or a row has limits.
    bool worthShowing() const;

signals:
    // Each event as it is added, to be kept in a file.
    void added(const QDateTime& at, const QString& text);
    // The lines or the rows' limits changed.
    void changed();

private:
    void keep(const QString& line);

    QList<Point> m_rows;
    // Where each row's last reading lay; nothing before its first.
    std::vector<std::optional<LimitState>> m_states;
};
