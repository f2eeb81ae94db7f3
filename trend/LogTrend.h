// SPDX-License-Identifier: MIT
#pragma once

#include "readings/CsvLogReading.h"
#include "recording/MonitorRows.h"
#include "trend/TrendStore.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <optional>

class QWidget;
class TrendWindow;

// The trend of CSV logs read back (readings/CsvLogReading.h): the monitor's log, or
// `lampbench-cli watch --csv`'s, one file or the hourly or daily parts of one log.
struct LogTrend {
    // A row a column (a byte's column, "Y0-Y7 byte", a row for each of its bits), with the
    // column's label, unit and decimals; the columns of several parts once each, in the
    // order they first come.
    QList<MonitorRow> rows;
    // Every line of the logs in the order of their times; a cell with no reading is a gap,
    // and so is a time between two lines longer than three of the log's usual periods (the
    // log did not run then).
    QSharedPointer<TrendStore> store;
    // The lines passed over for want of a time stamp.
    int unread = 0;
};

LogTrend logTrend(const QList<ReadLog>& logs);

// The object name of a log's trend window, which no poll feeds.
QString logTrendName();

// The trend of the logs in the files at `paths`, opened as a window of `parent`'s, gone when
// closed, named logTrendName(). Null, with `why` set to one line, when a file cannot be read or is
// no log.
TrendWindow* openLogTrend(const QStringList& paths, QWidget* parent, QString* why);
// Asks for the logs to open ("打开记录…") and opens their trend; a box says why when they
// cannot be opened. Null when none was opened.
TrendWindow* askLogTrend(QWidget* parent);
