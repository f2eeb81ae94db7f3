// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"

#include <QDateTime>
#include <QString>

// One poll's readings of the monitor's rows, as the poll hands them on once to everything
// that records them: when they were read, what was read, and why the rows without a reading
// have none. A row whose bytes `image` does not hold had no reading in this poll (never the
// reading before).
struct RowReadings {
    QDateTime at;
    MemoryImage image;
    // Why rows had no reading, one line ("读取超时！"); empty when the poll read every row,
    // or had none to read.
    QString why;
};
