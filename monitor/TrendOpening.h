// SPDX-License-Identifier: MIT
#pragma once

#include "recording/MonitorRows.h"

#include <QList>

class DeviceMonitor;
class TrendWindow;

// Keeps the trend's readings of the monitor's recorded rows from now on
// (trend/TrendRecord.h), whether a trend is open or not; a trend of rows the monitor no
// longer has goes once it is closed.
void recordTrend(DeviceMonitor* monitor);

// Opens a trend of `rows` as a window of the monitor's own, showing every reading of them
// since they were added to the monitor and each one the monitor's recording takes from then
// on. A trend of these rows already there is shown again. Closed, a trend of the monitor's
// rows is kept for the next opening; one of other rows goes, and its readings with it (the
// monitor's rows' stay recorded). Opens nothing, and returns null, for no rows.
TrendWindow* openTrend(DeviceMonitor* monitor, const QList<MonitorRow>& rows);
