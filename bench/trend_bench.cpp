// SPDX-License-Identifier: MIT
// Measures the monitor's trend with 32 rows and 24 hours of readings at one a second (one in
// a hundred polls without a reading): the cost of taking one poll's readings, a repaint of
// the newest minute (following), of the last hour and of the whole day, at 1280 x 720,
// offscreen; the memory its readings take; and the time a row added to the monitor takes to
// carry the day over to the new rows' store; and the time the day's CSV log takes to open in
// a trend. Prints figures; asserts nothing.
//
//   QT_QPA_PLATFORM=offscreen trend_bench [repaints]      (default 20)

#include "readings/CsvLog.h"
#include "recording/MonitorRows.h"
#include "trend/LogTrend.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <qcustomplot.h>

namespace {

constexpr int kRows = 32;
constexpr int kSeconds = 24 * 3600;

// A word's two bytes, low first, as the image holds them.
std::string wordHex(int value) {
    const auto word = unsigned(value) & 0xFFFF;
    char hex[5];
    std::snprintf(hex, sizeof hex, "%02X%02X", word & 0xFF, word >> 8);
    return hex;
}

MemoryImage poll(const QList<MonitorRow>& rows, int second) {
    MemoryImage image;
    if (second % 100 == 99) {
        return image;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const double wave = std::sin((second + 400 * i) / 600.0);
        image.put(rows[i].span, wordHex(int(1000 * (i + 1) * wave)));
    }
    return image;
}

struct Figures {
    double mean = 0;
    double longest = 0;
};

template <typename Step> Figures timed(int times, Step step) {
    Figures figures;
    QElapsedTimer clock;
    for (int i = 0; i < times; ++i) {
        clock.start();
        step(i);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        figures.mean += ms / times;
        figures.longest = std::max(figures.longest, ms);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QList<MonitorRow> rows;
    for (int i = 0; i < kRows; ++i) {
        rows << *monitorRow(QStringLiteral("D%1").arg(i * 10));
    }
    TrendWindow trend(rows);
    trend.resize(1280, 720);
    trend.show();
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(kSeconds) * 1000;
    const auto at = [&](int second) {
        return QDateTime::fromMSecsSinceEpoch(start + qint64(second) * 1000);
    };
    const Figures fill = timed(kSeconds, [&](int s) { trend.addReadings(at(s), poll(rows, s)); });
    QCustomPlot* plot = trend.plot();
    const auto repaint = [&](int) {
        plot->replot(QCustomPlot::rpImmediateRefresh);
    };
    const Figures minute = timed(repaints, repaint);
    const double end = double(start) / 1000 + kSeconds;
    trend.showTimes(end - 3600, end);
    const Figures hour = timed(repaints, repaint);
    trend.showAll();
    const Figures day = timed(repaints, repaint);
    std::printf("%d rows, %d readings each (24 h at 1/s)\n", kRows, trend.store().size());
    std::printf("a poll's readings taken   mean %7.3f ms  longest %7.3f ms\n", fill.mean,
                fill.longest);
    std::printf("repaint, newest minute    mean %7.3f ms  longest %7.3f ms  (%d repaints)\n",
                minute.mean, minute.longest, repaints);
    std::printf("repaint, the last hour    mean %7.3f ms  longest %7.3f ms  (%d repaints)\n",
                hour.mean, hour.longest, repaints);
    std::printf("repaint, the whole day    mean %7.3f ms  longest %7.3f ms  (%d repaints)\n",
                day.mean, day.longest, repaints);
    std::printf("readings held             %.1f MiB (at most %.1f MiB)\n",
                double(trend.store().bytesHeld()) / (1 << 20),
                double(TrendStore::bytesAtMost(kRows)) / (1 << 20));
    // A row added to the monitor: the new rows' store begins with the day the rows kept.
    std::vector<int> kept(kRows + 1, -1);
    for (int i = 0; i < kRows; ++i) {
        kept[std::size_t(i)] = i;
    }
    const Figures added = timed(1, [&](int) {
        TrendStore grown(kRows + 1);
        grown.addFrom(trend.store(), kept);
    });
    std::printf("a row added, the day kept %7.1f ms\n", added.mean);

    // The same day as the monitor's log writes it, read back in a trend.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        QList<LogColumn> columns;
        for (const MonitorRow& row : rows) {
            columns << logColumn(row);
        }
        file.write(csvHeader(columns));
        for (int s = 0; s < kSeconds; ++s) {
            file.write(csvRow(at(s), logValues(pointsOf(rows), poll(rows, s))));
        }
    }
    LogTrend read;
    const Figures opened = timed(1, [&](int) {
        QString why;
        read = logTrend({*readCsvLogFile(path, &why)});
    });
    std::printf("the day's log opened      %7.1f ms  (%.1f MiB of CSV, %d readings a row)\n",
                opened.mean, double(QFileInfo(path).size()) / (1 << 20), read.store->size());
    return 0;
}
