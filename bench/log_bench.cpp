// SPDX-License-Identifier: MIT
// Measures the device monitor's CSV log for 32 rows (words of each type and bits): what a
// poll pays to hand its row to the log (the values worded, the row made and queued), what
// the writer thread then takes to write and sync each row, and the size of an hour's log
// at one poll a second. Prints figures; asserts nothing.
//
//   log_bench [polls]      (default 600)

#include "bench/BenchRows.h"
#include "points/PointNames.h"
#include "readings/CsvLog.h"
#include "readings/LogFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

QList<Point> rows32() {
    const QStringList names = benchRowNames();
    QList<Point> rows;
    for (const QString& name : names) {
        QString why;
        rows << *parsePoint(name, &why);
    }
    return rows;
}

// Every row's bytes, with values that change from poll to poll as a live line's do.
MemoryImage imageOf(const QList<Point>& rows, int poll) {
    MemoryImage image;
    for (int i = 0; i < rows.size(); ++i) {
        const Span& span = rows[i].span;
        QString hex;
        for (int b = 0; b < span.bytes; ++b) {
            hex += QStringLiteral("%1").arg((poll * 7 + i * 13 + b * 31) % 256, 2, 16,
                                            QLatin1Char('0'));
        }
        image.put(span, hex.toUpper().toStdString());
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const QList<Point> rows = rows32();
    QList<LogColumn> columns;
    for (const Point& point : rows) {
        columns << logColumn(point);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));

    const QDateTime start = QDateTime::currentDateTime();
    qint64 pollNs = 0;
    qint64 longestNs = 0;
    QElapsedTimer all;
    all.start();
    {
        LogFile log(path, columns, LogSplit::None);
        for (int poll = 0; poll < polls; ++poll) {
            const MemoryImage image = imageOf(rows, poll);
            QElapsedTimer one;
            one.start();
            log.append(start.addSecs(poll), logValues(rows, image));
            const qint64 ns = one.nsecsElapsed();
            pollNs += ns;
            longestNs = std::max(longestNs, ns);
        }
        log.drain();
    }
    const double writtenMs = static_cast<double>(all.nsecsElapsed()) / 1e6;
    const qint64 bytes = QFileInfo(path).size();
    const double perRow = static_cast<double>(bytes - csvHeader(columns).size()) / polls;

    std::printf("log of %lld rows, %d polls\n", static_cast<long long>(rows.size()), polls);
    std::printf("a poll's cost:   mean %.1f us, longest %.1f us (values worded, row queued)\n",
                static_cast<double>(pollNs) / polls / 1000.0,
                static_cast<double>(longestNs) / 1000.0);
    std::printf("the writer:      %.2f ms a row, written and synced to the disk\n",
                writtenMs / polls);
    std::printf("size:            %.0f bytes a row; %.2f MiB an hour at one poll a second\n",
                perRow, perRow * 3600 / (1024.0 * 1024.0));
    return 0;
}
