// SPDX-License-Identifier: MIT
#include "trend/TrendRecord.h"

#include "trend/TrendReading.h"

namespace {

// Feeds each poll of a recording to the store of its rows and to the stores of other row lists
// still in use. Only the recorded rows' store is owned here; the others are held weakly and end
// with their last outside holder. When the rows change, the present store joins the others and its
// successor is filled from it, so a trend of the former rows goes on receiving readings.
double secondsOf(const QDateTime& at) {
    return double(at.toMSecsSinceEpoch()) / 1000.0;
}

// Keeps an empty entry for a row without a reading, so that each index still names the same row in
// the store.
std::vector<std::optional<double>> valuesOf(const QList<MonitorRow>& rows,
                                            const MemoryImage& image) {
    std::vector<std::optional<double>> values;
    values.reserve(std::size_t(rows.size()));
    for (const MonitorRow& row : rows) {
        values.push_back(trendValue(row, image));
    }
    return values;
}

} // namespace

// The record is the recording's direct child, which is how later calls find it and why it is
// deleted along with it.
TrendRecord* TrendRecord::of(Recording* recording) {
    auto* record = recording->findChild<TrendRecord*>(QString(), Qt::FindDirectChildrenOnly);
    return record ? record : new TrendRecord(recording);
}

TrendRecord::TrendRecord(Recording* recording)
    : QObject(recording)
    , m_recording(recording)
    , m_store(QSharedPointer<TrendStore>::create(int(recording->rows().size()))) {
    connect(recording, &Recording::taken, this, &TrendRecord::take);
    connect(recording, &Recording::interrupted, this, &TrendRecord::interrupt);
    connect(recording, &Recording::rowsChanged, this, &TrendRecord::followRows);
}

QSharedPointer<TrendStore> TrendRecord::storeFor(const QList<MonitorRow>& rows) {
    if (readsAlike(rows, m_recording->rows())) {
        return m_store;
    }
    for (const Other& other : std::as_const(m_others)) {
        if (readsAlike(rows, other.rows)) {
            // An entry may outlive its store until the next poll clears it; the search then goes
            // on.
            if (const auto store = other.store.toStrongRef()) {
                return store;
            }
        }
    }
    const auto store = storeFrom(rows, m_recording->rows(), *m_store);
    m_others.append({rows, store});
    return store;
}

QSharedPointer<TrendStore> TrendRecord::storeFrom(const QList<MonitorRow>& rows,
                                                  const QList<MonitorRow>& fromRows,
                                                  const TrendStore& from) {
    auto store = QSharedPointer<TrendStore>::create(int(rows.size()));
    std::vector<int> taken;
    for (const MonitorRow& row : rows) {
        // The first matching row wins, and -1 marks a row with no match: rows C, D taken from A,
        // B, C give 2, -1.
        int at = -1;
        for (qsizetype i = 0; i < fromRows.size() && at < 0; ++i) {
            if (readsAlike(row, fromRows[i])) {
                at = int(i);
            }
        }
        taken.push_back(at);
    }
    store->addFrom(from, taken);
    return store;
}

void TrendRecord::take(const RowReadings& readings) {
    const double at = secondsOf(readings.at);
    m_store->add(at, valuesOf(m_recording->rows(), readings.image));
    // Walking backwards lets removeAt shift only entries already handled.
    for (qsizetype i = m_others.size() - 1; i >= 0; --i) {
        if (const auto store = m_others[i].store.toStrongRef()) {
            store->add(at, valuesOf(m_others[i].rows, readings.image));
        } else {
            m_others.removeAt(i);
        }
    }
    emit added();
}

void TrendRecord::interrupt(const QDateTime& at) {
    m_store->breakLine(secondsOf(at));
    for (const Other& other : std::as_const(m_others)) {
        if (const auto store = other.store.toStrongRef()) {
            store->breakLine(secondsOf(at));
        }
    }
    emit added();
}

void TrendRecord::followRows(const QList<MonitorRow>& previous) {
    // The store of the rows before stays with the trend that shows them, if one does.
    m_others.append({previous, m_store});
    // The recording already has its new rows here, while m_store still holds the previous ones
    // until this assignment.
    const QList<MonitorRow>& rows = m_recording->rows();
    m_store = storeFrom(rows, previous, *m_store);
}
