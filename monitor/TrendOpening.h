// SPDX-License-Identifier: MIT
#pragma once

#include "recording/MonitorRows.h"

#include <QList>

class DeviceMonitor;
class TrendWindow;

// Opens a trend of `rows` fed by `monitor`'s poll (DeviceMonitor::valuesShown), as a window
// of the monitor's own; its lines end when the monitor is hidden and its poll stops. Opens
// nothing, and returns null, for no rows.
TrendWindow* openTrend(DeviceMonitor* monitor, const QList<MonitorRow>& rows);
