// SPDX-License-Identifier: MIT
#include "readings/TimeStamp.h"

QString isoTimeStamp(const QDateTime& at) {
    // Qt writes UTC as "Z" and may leave the offset off a local time: the offset is written
    // here, so every reader sees the zone the same way.
    const int offset = at.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(QLatin1Char(offset < 0 ? '-' : '+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
