// SPDX-License-Identifier: MIT
#include "panel/TrendStore.h"

#include <algorithm>
#include <bit>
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
    }
}

int TrendStore::size() const {
    return m_series.empty() ? 0 : m_series.front()->size();
}

void TrendStore::add(double seconds, const std::vector<std::optional<double>>& values) {
    m_last = std::max(seconds, m_last);
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        const bool read = i < values.size() && values[i];
        m_series[i]->add(
            QCPGraphData(m_last, read ? *values[i] : std::numeric_limits<double>::quiet_NaN()));
    }
    dropOldest();
}

void TrendStore::breakLine(double seconds) {
    add(seconds, {});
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
}

qsizetype TrendStore::bytesHeld() const {
    qsizetype bytes = 0;
    for (const auto& series : m_series) {
        bytes += series->bytesHeld();
    }
    return bytes;
}

qsizetype TrendStore::bytesAtMost(int rows, int kept) {
    // A row holds at most kept + a step readings; the list under it grows by doubling.
    const auto most = std::bit_ceil(std::size_t(kept + std::max(kept / 10, 1)));
    return qsizetype(rows) * qsizetype(most) * qsizetype(sizeof(QCPGraphData));
}
