// SPDX-License-Identifier: MIT
#include "monitor/TrendOpening.h"

#include "monitor/DeviceMonitor.h"
#include "recording/Recording.h"
#include "trend/TrendRecord.h"
#include "trend/TrendWindow.h"

namespace {

// A trend of rows the monitor no longer has goes once it is closed: closed already, now.
void letGoOfOtherRows(DeviceMonitor* monitor) {
    const QList<MonitorRow>& rows = monitor->recording()->rows();
    for (TrendWindow* trend : monitor->findChildren<TrendWindow*>(Qt::FindDirectChildrenOnly)) {
        if (readsAlike(trend->rows(), rows)) {
            continue;
        }
        trend->setAttribute(Qt::WA_DeleteOnClose);
        if (!trend->isVisible()) {
            trend->deleteLater();
        }
    }
}

} // namespace

void recordTrend(DeviceMonitor* monitor) {
    Recording* recording = monitor->recording();
    TrendRecord::of(recording);
    QObject::connect(recording, &Recording::rowsChanged, monitor,
                     [monitor] { letGoOfOtherRows(monitor); });
}

TrendWindow* openTrend(DeviceMonitor* monitor, const QList<MonitorRow>& rows) {
    if (rows.isEmpty()) {
        return nullptr;
    }
    Recording* recording = monitor->recording();
    for (TrendWindow* kept : monitor->findChildren<TrendWindow*>(Qt::FindDirectChildrenOnly)) {
        if (readsAlike(kept->rows(), rows) && !kept->testAttribute(Qt::WA_DeleteOnClose)) {
            kept->show();
            kept->raise();
            return kept;
        }
    }
    TrendRecord* record = TrendRecord::of(recording);
    auto* trend = new TrendWindow(rows, record->storeFor(rows), monitor);
    QObject::connect(record, &TrendRecord::added, trend, &TrendWindow::showNewReadings);
    QObject::connect(trend, &TrendWindow::lookChanged, monitor,
                     [monitor, trend](int row) { monitor->keepTrendLook(trend->rows()[row]); });
    if (!readsAlike(rows, recording->rows())) {
        trend->setAttribute(Qt::WA_DeleteOnClose);
    }
    trend->show();
    trend->raise();
    return trend;
}
