// SPDX-License-Identifier: MIT
#include "recording/Recording.h"

Recording::Recording(QObject* parent)
    : QObject(parent) {
}

void Recording::setRows(const QList<MonitorRow>& rows) {
    const QList<MonitorRow> previous = m_rows;
    m_rows = rows;
    if (!readsAlike(previous, rows)) {
        emit rowsChanged(previous);
    }
}

void Recording::take(const RowReadings& readings) {
    emit taken(readings);
}

void Recording::interrupt(const QDateTime& at) {
    emit interrupted(at);
}

bool readsAlike(const MonitorRow& a, const MonitorRow& b) {
    return a.name == b.name && a.type == b.type && a.gain == b.gain && a.offset == b.offset;
}

bool readsAlike(const QList<MonitorRow>& a, const QList<MonitorRow>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!readsAlike(a[i], b[i])) {
            return false;
        }
    }
    return true;
}
