// SPDX-License-Identifier: MIT
#pragma once

#include "readings/LineHealth.h"

#include <QWidget>

class LineWatch;
class QLabel;
class QTableWidget;

// The "链路统计" window: the counts of the line's exchanges by what they came to, in total
// (since the start or the last reset) and over the last minute, the mean and the longest
// exchange, the last failure with its time, and a button that resets them all. It shows
// what the panel's LineWatch counted; it never talks to the line.
class LinkStatistics : public QWidget {
    Q_OBJECT
public:
    explicit LinkStatistics(LineWatch* watch, QWidget* parent = nullptr);

    // The rows' names, in the table's order: the six counts, then the total, the mean and
    // the longest exchange.
    static QStringList rowNames();
    // What a failure came to, as the rows name it: "超时", "校验错误" ...
    static QString failureName(Outcome::Kind kind);
    // "2026-12-25 21:30:00 超时", or "无" before any failure.
    static QString lastFailureText(const std::optional<LastFailure>& failure);

    // Shows the counts as they are now.
    void refresh();

private:
    LineWatch* m_watch = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_lastFailure = nullptr;
};

// The cells of one column of the window, in the order of rowNames().
QStringList statisticsColumn(const HealthCounts& counts);
