// SPDX-License-Identifier: MIT
#pragma once

#include <qcustomplot.h>

#include <QSharedPointer>
#include <optional>
#include <vector>

// One row's readings in the trend, as the plot draws them: (seconds since the epoch, value),
// with NaN where there was no reading. It tells the memory it holds.
class TrendSeries : public QCPGraphDataContainer {
public:
    qsizetype bytesHeld() const { return mData.capacity() * qsizetype(sizeof(QCPGraphData)); }
};

// The trend's readings: one series a row, every series with the same times. Bounded: beyond
// `kept` readings a row the oldest are dropped, a step of a tenth at a time.
class TrendStore {
public:
    // 100 000 readings a row: 27 h 46 min at one reading a second.
    static constexpr int kKeptReadings = 100000;

    explicit TrendStore(int rows, int kept = kKeptReadings);

    int rows() const { return static_cast<int>(m_series.size()); }
    int kept() const { return m_kept; }
    // The readings each row holds now.
    int size() const;

    // Adds one poll's readings at `seconds`: one a row, nothing where the row had no
    // reading. A time before the last one is taken as the last one.
    void add(double seconds, const std::vector<std::optional<double>>& values);
    // Ends every row's line at `seconds` (no poll came, and none may for a while): the plot
    // draws no line from the last reading to the next.
    void breakLine(double seconds);

    QSharedPointer<TrendSeries> series(int row) const { return m_series[std::size_t(row)]; }
    // The row's reading at `seconds`: the last one at or before it; nothing before the first,
    // or where that one is no reading.
    std::optional<double> valueAt(int row, double seconds) const;

    // The memory the readings take, all rows.
    qsizetype bytesHeld() const;
    // The most that memory comes to for `rows` rows of `kept` readings.
    static qsizetype bytesAtMost(int rows, int kept = kKeptReadings);

private:
    void dropOldest();

    std::vector<QSharedPointer<TrendSeries>> m_series;
    int m_kept;
    int m_step;
    double m_last = 0;
};
