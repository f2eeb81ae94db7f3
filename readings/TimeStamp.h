// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

// `at` in ISO 8601 to the millisecond, with its date and its zone's offset:
// "2026-12-25T21:30:00.123+01:00" ("+00:00" for UTC, never a bare local time).
QString isoTimeStamp(const QDateTime& at);
