// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The resident memory of process `pid` (this process for 0), in KiB, as /proc tells it;
// -1 when it cannot be read.
qint64 residentKiB(qint64 pid = 0);
