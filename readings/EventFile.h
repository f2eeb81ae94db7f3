// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The file of a monitor's events, beside its log: the same CSV as the log (CsvLog.h), with
// the columns "time" and "event", one row an event.

struct EventLine {
    QString time; // as the file has it
    QString text;
};

// The events file beside the log file `logFile`: "oven-2026-12-25T21.events.csv" for
// "oven-2026-12-25T21.csv".
QString eventsFileFor(const QString& logFile);

// Appends the event to `path`, which is started with its header when it is new or empty
// (after the UTF-8 byte-order mark, with `byteOrderMark`, as the log beside it begins), and
// flushed to the disk. Returns true; false, with the file and the system's words in `why`,
// when it could not be written.
bool appendEvent(const QString& path, const QDateTime& at, const QString& text, QString* why,
                 bool byteOrderMark = false);

// The whole file of `events`, header first, as appendEvent writes it.
QByteArray eventsCsv(const QList<EventLine>& events);

// The events in `path`, oldest first, with or without the byte-order mark; none when it
// cannot be read. Lines that are no event row are passed over. With `newest` (> 0), only the
// last `newest` events, read from the end of the file: a file of months of events is not
// read whole for them.
QList<EventLine> readEvents(const QString& path, int newest = 0);
