// SPDX-License-Identifier: MIT
#include "trend/TrendBuckets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// NaN equals nothing, itself included, so as the first m_openIndex it makes the first add() open a
// bucket.
constexpr double kNoReading = std::numeric_limits<double>::quiet_NaN();

// A bucket writes at most four points: a gap's start, its lowest and highest, a gap's end.
constexpr int kMostPoints = 4;

// The buckets dropped at a time, at least one, so that the front is not cut at every new bucket.
int stepOf(int kept) {
    return std::max(kept / 10, 1);
}

} // namespace

TrendBuckets::TrendBuckets(int rows, double seconds, int kept)
    : m_seconds(seconds)
    , m_kept(std::max(kept, 1))
    , m_step(stepOf(m_kept))
    , m_openIndex(kNoReading)
    , m_open(std::size_t(std::max(rows, 0))) {
    for (int i = 0; i < rows; ++i) {
        auto series = QSharedPointer<TrendSeries>::create();
        series->setAutoSqueeze(false);
        m_series.push_back(series);
    }
}

double TrendBuckets::firstTime() const {
    return m_starts.empty() ? kNoReading : m_starts.front();
}

void TrendBuckets::add(double at, const std::vector<double>& values) {
    // Buckets lie on multiples of the span, not on the first reading: with 10 s, 19.9 falls in
    // bucket 1 and 20 in bucket 2. A time without polls makes no bucket.
    const double index = std::floor(at / m_seconds);
    const bool opens = index != m_openIndex;
    if (opens) {
        m_openIndex = index;
        m_starts.push_back(at);
        for (Open& open : m_open) {
            open = Open{};
        }
    }
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        // A row that `values` does not reach gets NaN, which keeps the buckets the same for every
        // row.
        take(i, at, i < values.size() ? values[i] : kNoReading);
    }
    // With 100 kept and a step of 10, the 111th bucket drops the oldest 11 and leaves 100.
    if (opens && m_starts.size() > std::size_t(m_kept + m_step)) {
        dropOldest(m_starts.size() - std::size_t(m_kept));
    }
}

void TrendBuckets::take(std::size_t row, double at, double value) {
    Open& open = m_open[row];
    const QCPGraphData entry(at, value);
    if (!open.begun) {
        open.first = entry;
        open.begun = true;
    }
    open.last = entry;
    if (!std::isnan(value)) {
        // The first reading is both lowest and highest. Later ones must go strictly beyond, so the
        // earliest of equal readings stays.
        if (!open.read) {
            open.low = entry;
            open.high = entry;
            open.read = true;
        } else if (value < open.low.value) {
            open.low = entry;
        } else if (value > open.high.value) {
            open.high = entry;
        }
    }
    write(row);
}

// Writes the open bucket anew after each entry, in place of the points it wrote before, so the
// series is up to date at any time. Points must come out in time order.
void TrendBuckets::write(std::size_t row) {
    Open& open = m_open[row];
    QCPGraphData points[kMostPoints];
    int count = 0;
    if (std::isnan(open.first.value)) {
        points[count++] = QCPGraphData(open.first.key, kNoReading);
    }
    if (open.read) {
        // The two readings in time order; a flat bucket draws from its first to its last.
        const QCPGraphData* lastRead = std::isnan(open.last.value) ? nullptr : &open.last;
        QCPGraphData a = open.low.key <= open.high.key ? open.low : open.high;
        QCPGraphData b = open.low.key <= open.high.key ? open.high : open.low;
        // Readings of 5 at 1, 2 and 3 s have low and high both at 1 s; the last reading then gives
        // the second point, at 3 s.
        if (a.key == b.key && lastRead && lastRead->key > a.key) {
            b = *lastRead;
        }
        points[count++] = a;
        if (b.key != a.key) {
            points[count++] = b;
        }
        if (!lastRead) {
            points[count++] = QCPGraphData(open.last.key, kNoReading);
        }
    }
    m_series[row]->replaceLast(open.written, points, count);
    // The next write() replaces this many points. A new bucket starts again from 0, which leaves
    // the finished one's points alone.
    open.written = count;
}

void TrendBuckets::dropBefore(double at) {
    std::size_t count = 0;
    // A bucket counts as ended once the next one has begun: with starts 0, 10 and 20, a time of 15
    // drops only the first. The newest is never counted.
    while (count + 1 < m_starts.size() && m_starts[count + 1] <= at) {
        ++count;
    }
    if (count > 0) {
        dropOldest(count);
    }
}

// Needs at least one bucket, as the size less one would wrap round at none; both callers see to
// that.
void TrendBuckets::dropOldest(std::size_t count) {
    count = std::min(count, m_starts.size() - 1); // the open bucket stays
    if (count == 0) {
        return;
    }
    m_starts.erase(m_starts.begin(), m_starts.begin() + std::ptrdiff_t(count));
    for (const auto& series : m_series) {
        series->removeBefore(m_starts.front());
        // Gives back only the room freed at the front; the room at the end is kept for the
        // readings to come.
        series->squeeze(true, false);
    }
}

qsizetype TrendBuckets::bytesHeld() const {
    qsizetype bytes = 0;
    for (const auto& series : m_series) {
        bytes += series->bytesHeld();
    }
    return bytes;
}

qsizetype TrendBuckets::bytesAtMost(int rows, int kept) {
    // A row holds at most kept + a step buckets of four points; the list grows by doubling.
    const auto most = std::bit_ceil(std::size_t(kMostPoints) * std::size_t(kept + stepOf(kept)));
    return qsizetype(rows) * qsizetype(most) * qsizetype(sizeof(QCPGraphData));
}
