// SPDX-License-Identifier: MIT
#include "monitor/TrendOpening.h"

#include "monitor/DeviceMonitor.h"
#include "recording/Recording.h"
#include "trend/LogTrend.h"
#include "trend/TrendRecord.h"
#include "trend/TrendWindow.h"

#include <QSignalBlocker>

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

// Draws each row of `trend` as the row of the same reading among `rows` is to be drawn.
void drawAsChosen(TrendWindow* trend, const QList<MonitorRow>& rows) {
    // Told as it is drawn step by step, the look would go back half-made.
    const QSignalBlocker quiet(trend);
    for (int i = 0; i < trend->rows().size(); ++i) {
        for (const MonitorRow& row : rows) {
            if (readsAlike(row, trend->rows()[i]) && row.trend != trend->rows()[i].trend) {
                const TrendLook wanted = row.trend;
                trend->setRowOnRightAxis(i, wanted.rightAxis);
                trend->setRowShown(i, !wanted.hidden);
                trend->setRowColour(i, QColor(wanted.colour));
            }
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
        // Kept for the monitor's rows, or still open; never a log's.
        const bool live = kept->objectName() != logTrendName() &&
                          (kept->isVisible() || !kept->testAttribute(Qt::WA_DeleteOnClose));
        if (live && readsAlike(kept->rows(), rows)) {
            // A trend of some of the rows may have drawn them otherwise since.
            drawAsChosen(kept, monitor->rows());
            kept->show();
            kept->raise();
            return kept;
        }
    }
    TrendRecord* record = TrendRecord::of(recording);
    auto* trend = new TrendWindow(rows, record->storeFor(rows), monitor);
    QObject::connect(record, &TrendRecord::added, trend, &TrendWindow::showNewReadings);
    QObject::connect(trend, &TrendWindow::lookChanged, monitor, [monitor, trend](int row) {
        monitor->keepTrendLook(trend->rows()[row]);
        // The other trends of the row draw it so too.
        for (TrendWindow* other : monitor->findChildren<TrendWindow*>(Qt::FindDirectChildrenOnly)) {
            if (other != trend && other->isVisible()) {
                drawAsChosen(other, monitor->rows());
            }
        }
    });
    if (!readsAlike(rows, recording->rows())) {
        trend->setAttribute(Qt::WA_DeleteOnClose);
    }
    trend->show();
    trend->raise();
    return trend;
}
