// SPDX-License-Identifier: MIT
#include "trend/TrendStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

TrendStore::TrendStore(int rows, int kept)
    : m_kept(std::max(kept, 1))
    , m_step(std::max(kept / 10, 1)) {
    for (int i = 0; i < rows; ++i) {
        auto series = QSharedPointer<TrendSeries>::create();
        // The store squeezes after each drop itself; the container's own squeezing would
        // copy the rows at every few readings dropped.
        series->setAutoSqueeze(false);
        m_series.push_back(series);
        m_lone.push_back(QSharedPointer<QCPCurveDataContainer>::create());
    }
    for (const double seconds : kBucketSeconds) {
        m_buckets.emplace_back(rows, seconds, bucketsKept(m_kept, seconds));
    }
}

int TrendStore::bucketsKept(int kept, double seconds) {
    // As many as `kept` readings at one a second take, and the one they begin in.
    return int(std::ceil(std::max(kept, 1) / seconds)) + 1;
}

int TrendStore::size() const {
    return m_series.empty() ? 0 : m_series.front()->size();
}

void TrendStore::add(double seconds, const std::vector<std::optional<double>>& values) {
    m_last = std::max(seconds, m_last);
    std::vector<double> read(m_series.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        if (i < values.size() && values[i]) {
            read[i] = *values[i];
        }
        noteLone(i, read[i]);
        m_series[i]->add(QCPGraphData(m_last, read[i]));
    }
    for (TrendBuckets& buckets : m_buckets) {
        buckets.add(m_last, read);
    }
    dropOldest();
}

void TrendStore::noteLone(std::size_t row, double value) {
    const TrendSeries& series = *m_series[row];
    QCPCurveDataContainer& lone = *m_lone[row];
    const auto isNumber = [](double v) {
        return !std::isnan(v);
    };
    const bool previous = !series.isEmpty() && isNumber((series.constEnd() - 1)->value);
    if (isNumber(value) && !previous) {
        // Lone until a reading follows it.
        lone.add(QCPCurveData(m_last, m_last, value));
    } else if (isNumber(value) && !lone.isEmpty() &&
               (lone.constEnd() - 1)->t == (series.constEnd() - 1)->key) {
        // The reading before was lone at the newest end: a line joins it now.
        lone.remove((lone.constEnd() - 1)->t);
    }
}

void TrendStore::breakLine(double seconds) {
    add(seconds, {});
}

QSharedPointer<TrendSeries> TrendStore::seriesFor(int row, double from,
                                                  double secondsPerPixel) const {
    if (size() == 0) {
        return series(row);
    }
    const double start = std::max(from, m_series.front()->constBegin()->key);
    for (auto it = m_buckets.rbegin(); it != m_buckets.rend(); ++it) {
        if (it->seconds() <= secondsPerPixel && it->firstTime() <= start) {
            return it->series(row);
        }
    }
    return series(row);
}

std::optional<double> TrendStore::valueAt(int row, double seconds) const {
    const TrendSeries& series = *m_series[std::size_t(row)];
    // The first reading after `seconds`; the one before it is the reading at that time.
    auto after = series.findEnd(seconds, false);
    if (after == series.constBegin()) {
        return std::nullopt;
    }
    const double value = std::prev(after)->value;
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

void TrendStore::dropOldest() {
    if (size() <= m_kept + m_step) {
        return;
    }
    for (const auto& series : m_series) {
        // removeBefore takes every reading with that time: a step of whole times.
        series->removeBefore((series->constBegin() + (series->size() - m_kept))->key);
        series->squeeze(true, false);
    }
    const double first = m_series.front()->constBegin()->key;
    for (const auto& lone : m_lone) {
        lone->removeBefore(first);
        lone->squeeze(true, false);
    }
    for (TrendBuckets& buckets : m_buckets) {
        buckets.dropBefore(first);
    }
}

qsizetype TrendStore::bytesHeld() const {
    qsizetype bytes = 0;
    for (const auto& series : m_series) {
        bytes += series->bytesHeld();
    }
    for (const auto& lone : m_lone) {
        bytes += lone->size() * qsizetype(sizeof(QCPCurveData));
    }
    for (const TrendBuckets& buckets : m_buckets) {
        bytes += buckets.bytesHeld();
    }
    return bytes;
}

qsizetype TrendStore::bytesAtMost(int rows, int kept) {
    // A row holds at most kept + a step readings; the list under it grows by doubling.
    const auto most = std::bit_ceil(std::size_t(kept + std::max(kept / 10, 1)));
    qsizetype bytes = qsizetype(rows) * qsizetype(most) * qsizetype(sizeof(QCPGraphData));
    // Lone readings are at most every other one, each held once more.
    bytes +=
        qsizetype(rows) * qsizetype(std::bit_ceil(most / 2 + 1)) * qsizetype(sizeof(QCPCurveData));
    for (const double seconds : kBucketSeconds) {
        bytes += TrendBuckets::bytesAtMost(rows, bucketsKept(kept, seconds));
    }
    return bytes;
}
