// SPDX-License-Identifier: MIT
#pragma once

#include "trend/TrendSeries.h"

#include <QSharedPointer>
#include <deque>
#include <vector>

// The trend's readings in buckets of a fixed span of time, for a view in which a bucket is no
// wider than a pixel: each bucket keeps its lowest and highest reading at their own times, so
// no peak is lost (a flat bucket keeps its first and last). Its line joins the next bucket's
// exactly where the readings' own line does: a bucket with no reading is a gap, and one that
// begins or ends with no reading begins or ends its line there. A bucket holds at most four
// points, and never more than the readings it was given. Every row has the same buckets.
class TrendBuckets {
public:
    // Buckets of `seconds`; beyond `kept` buckets the oldest are dropped, a tenth at a time.
    TrendBuckets(int rows, double seconds, int kept);

    double seconds() const { return m_seconds; }
    // The time of the oldest bucket's first reading; NaN when there is none.
    double firstTime() const;
    // The buckets held now.
    int size() const { return static_cast<int>(m_starts.size()); }

    // Adds one poll's readings at `at` (not before the last): one a row, NaN for no reading.
    void add(double at, const std::vector<double>& values);
    // Drops every bucket that ends before `at`: the one `at` falls in stays whole.
    void dropBefore(double at);

    QSharedPointer<TrendSeries> series(int row) const { return m_series[std::size_t(row)]; }

    qsizetype bytesHeld() const;
    static qsizetype bytesAtMost(int rows, int kept);

private:
    // The bucket being filled, for one row: its first and last entry (a value or NaN), its
    // lowest and highest reading, and how many points it has written at the series' end.
    struct Open {
        QCPGraphData first;
        QCPGraphData last;
        QCPGraphData low;
        QCPGraphData high;
        bool begun = false;
        bool read = false;
        int written = 0;
    };

    void take(std::size_t row, double at, double value);
    void write(std::size_t row);
    void dropOldest(std::size_t count);

    double m_seconds;
    int m_kept;
    int m_step;
    double m_openIndex;
    std::vector<QSharedPointer<TrendSeries>> m_series;
    std::vector<Open> m_open;
    // Each bucket's first time, oldest first.
    std::deque<double> m_starts;
};
