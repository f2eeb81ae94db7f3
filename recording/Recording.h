// SPDX-License-Identifier: MIT
#pragma once

#include "recording/MonitorRows.h"
#include "recording/RowReadings.h"

#include <QObject>

// The recording of a run: the rows being recorded and the one stream of their readings. The
// panel's poll hands each poll's readings to take() once; the rows shown, the log, the
// events and the trend's store take them from here, and none of them talks to the line. A
// new consumer connects to taken() and never adds a poll of its own. The panel owns one for
// its whole run, so that a window closed takes nothing recorded with it.
class Recording : public QObject {
    Q_OBJECT
public:
    explicit Recording(QObject* parent = nullptr);

    const QList<MonitorRow>& rows() const { return m_rows; }
    // The rows from now on; rowsChanged() follows when what they read is not what the rows
    // before read (readsAlike).
    void setRows(const QList<MonitorRow>& rows);

    // One poll's readings of the rows: handed to every consumer (taken()).
    void take(const RowReadings& readings);
    // No poll of the rows comes for a while from `at` on (the monitor closed without a log):
    // the consumers end their lines there.
    void interrupt(const QDateTime& at);

signals:
    void rowsChanged(const QList<MonitorRow>& previous);
    void taken(const RowReadings& readings);
    void interrupted(const QDateTime& at);

private:
    QList<MonitorRow> m_rows;
};

// Whether `a` and `b` read the same values: the same device, type and scale, whatever their
// labels, units or the trend's look of them.
bool readsAlike(const MonitorRow& a, const MonitorRow& b);
bool readsAlike(const QList<MonitorRow>& a, const QList<MonitorRow>& b);
