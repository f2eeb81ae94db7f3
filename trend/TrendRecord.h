// SPDX-License-Identifier: MIT
#pragma once

#include "recording/Recording.h"
#include "trend/TrendStore.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>

// The trend's readings of a run, kept with its recording and fed by its stream: the store of
// the recorded rows from the moment they are added, whether a trend window is open or not,
// and the store of each trend of other rows while a window shows it. Rows changed, the new
// rows' store begins with the readings the rows they kept had.
class TrendRecord : public QObject {
    Q_OBJECT
public:
    // The record of `recording`: made with its first call, and kept as long as the recording.
    static TrendRecord* of(Recording* recording);

    // The recorded rows' store.
    QSharedPointer<TrendStore> store() const { return m_store; }
    // The store of a trend of `rows`: the recorded rows' own for those rows, the one of a
    // trend of these rows still shown, or else a new one with every reading of those rows
    // the record holds. A store of other rows than the recorded ones goes with the last one
    // holding it.
    QSharedPointer<TrendStore> storeFor(const QList<MonitorRow>& rows);

signals:
    // The stores took a poll's readings, or ended their lines.
    void added();

private:
    explicit TrendRecord(Recording* recording);

    void take(const RowReadings& readings);
    void interrupt(const QDateTime& at);
    void followRows(const QList<MonitorRow>& previous);
    // A store of `rows` with the readings of those of them that `from`, a store of
    // `fromRows`, holds.
    static QSharedPointer<TrendStore> storeFrom(const QList<MonitorRow>& rows,
                                                const QList<MonitorRow>& fromRows,
                                                const TrendStore& from);

    struct Other {
        QList<MonitorRow> rows;
        QWeakPointer<TrendStore> store;
    };

    Recording* m_recording;
    QSharedPointer<TrendStore> m_store;
    QList<Other> m_others;
};
