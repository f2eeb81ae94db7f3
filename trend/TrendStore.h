// SPDX-License-Identifier: MIT
#pragma once

#include "trend/TrendBuckets.h"
#include "trend/TrendSeries.h"

#include <QSharedPointer>
#include <array>
#include <optional>
#include <vector>

// The trend's readings: one series a row, every series with the same times, and the same
// readings in buckets of each of kBucketSeconds (TrendBuckets) for a view too wide to draw
// every reading. Bounded: beyond `kept` readings a row the oldest are dropped, a step of a
// tenth at a time, and the buckets that held only those go with them; the buckets of a width
// are at most as many as `kept` readings at one a second fill.
class TrendStore {
public:
    // 100 000 readings a row: 27 h 46 min at one reading a second.
    static constexpr int kKeptReadings = 100000;
    // The widths of the buckets, in seconds; each twice the one before.
    static constexpr std::array<double, 6> kBucketSeconds{30, 60, 120, 240, 480, 960};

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

    // Every reading of the row.
    QSharedPointer<TrendSeries> series(int row) const { return m_series[std::size_t(row)]; }
    // The row's readings with no reading on either side (a gap, or none yet after the
    // newest): a line draws nothing for them, so the plot marks each as a dot.
    QSharedPointer<QCPCurveDataContainer> loneReadings(int row) const {
        return m_lone[std::size_t(row)];
    }
    // The row's readings for a view from `from` on, at `secondsPerPixel`: in the widest
    // buckets no wider than a pixel that reach back to the view's start, or else every
    // reading.
    QSharedPointer<TrendSeries> seriesFor(int row, double from, double secondsPerPixel) const;
    // The row's reading at `seconds`: the last one at or before it; nothing before the first,
    // or where that one is no reading.
    std::optional<double> valueAt(int row, double seconds) const;

    // The memory the readings and their buckets take, all rows.
    qsizetype bytesHeld() const;
    // The most that memory comes to for `rows` rows of `kept` readings.
    static qsizetype bytesAtMost(int rows, int kept = kKeptReadings);

private:
    void dropOldest();
    // Keeps the lone readings of `row` as `value` comes after its newest.
    void noteLone(std::size_t row, double value);

    static int bucketsKept(int kept, double seconds);

    std::vector<QSharedPointer<TrendSeries>> m_series;
    std::vector<QSharedPointer<QCPCurveDataContainer>> m_lone;
    // One a width of kBucketSeconds, narrowest first.
    std::vector<TrendBuckets> m_buckets;
    int m_kept;
    int m_step;
    double m_last = 0;
};
