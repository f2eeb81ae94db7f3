// SPDX-License-Identifier: MIT
// Measures the monitor's trend with 32 rows and 24 hours of readings at one a second (one in
// a hundred polls without a reading): the cost of taking one poll's readings, a repaint of
// the newest minute (following), of the last hour and of the whole day, at 1280 x 720,
// offscreen; and the memory its readings take. Prints figures; asserts nothing.
//
//   QT_QPA_PLATFORM=offscreen trend_bench [repaints]      (default 20)

#include "recording/MonitorRows.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QElapsedTimer>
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
    return 0;
}
