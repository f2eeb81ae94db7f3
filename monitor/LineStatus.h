// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

class LineWatch;
class LinkStatistics;
class QLabel;

// The device monitor's status line: the port and its speed, the counts of the exchanges by
// what they came to, the mean and the longest exchange and the last failure with its time,
// as the panel's LineWatch counted them; and a button that opens the "链路统计" window.
class LineStatus : public QWidget {
    Q_OBJECT
public:
    explicit LineStatus(QWidget* parent = nullptr);

    // Shows what `watch` counts, from now on.
    void watch(LineWatch* watch);
    // The status line's text for the counts of `watch`: the port and speed, the counts (two
    // lines), the mean and longest exchange, and the last failure, a line each.
    static QString statusText(const LineWatch& watch);

    void openStatistics();

private:
    void refresh();

    LineWatch* m_watch = nullptr;
    QLabel* m_text = nullptr;
    QPointer<LinkStatistics> m_statistics;
};
