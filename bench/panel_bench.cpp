// SPDX-License-Identifier: MIT
// Measures the panel polling with the device monitor's trend open: the real panel on a virtual
// controller (lampbench-sim, a process of its own, so that the CPU counted is the panel's
// alone), 32 monitor rows (12 int16, 6 float, 6 int32, 8 bits), the trend at 1280 x 720
// following them with 24 hours of readings filled in at the start and the whole day in view,
// offscreen. Prints the poll's period, both as the panel's timer ticks (a tick starts a poll)
// and between the polls' readings (which the line's exchanges delay by what they take), the
// CPU the process used, the trend's repaint times and the resident memory. Asserts nothing.
//
//   QT_QPA_PLATFORM=offscreen panel_bench [polls]         the poll at its second and the line
//                                                         at its pace (default 120 polls)
//   QT_QPA_PLATFORM=offscreen panel_bench --fast [polls]  the poll as fast as the line allows:
//                                                         the controller without line timing,
//                                                         the panel's timer at 0 (default 3600)
//   --span SECONDS   the time in view, following the newest reading (default 86400)
//   --no-trend       the same panel and rows without the trend, to compare

#include "bench/BenchRows.h"
#include "monitor/DeviceMonitor.h"
#include "panel/frmMain.h"
#include "points/PointValues.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/RecordedMessages.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <qcustomplot.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDay = 24 * 3600;
constexpr int kPeriodMs = 1000;
constexpr int kWithinMs = 20;

struct Options {
    bool fast = false;
    bool trend = true;
    int polls = 0;
    int span = kDay;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--no-trend") {
            options.trend = false;
        } else if (arg == "--span" && i + 1 < argc) {
            options.span = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            options.polls = std::atoi(arg.c_str());
        } else {
            return false;
        }
    }
    if (options.polls == 0) {
        options.polls = options.fast ? 3600 : 120;
    }
    return options.polls > 0 && options.span > 0;
}

// A poll of the day before: each word a slow wave of its own, each bit on for a minute in
// two; one poll in a hundred without a reading.
MemoryImage pastPoll(const QList<MonitorRow>& rows, int second) {
    MemoryImage image;
    if (second % 100 == 99) {
        return image;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const MonitorRow& row = rows[i];
        if (row.isBit()) {
            const bool on = (second / 60 + i) % 2 == 0;
            image.put(row.span, on ? "FF" : "00");
            continue;
        }
        const double wave = 1000 * (i + 1) * std::sin((second + 400 * i) / 600.0);
        QString why;
        if (const auto write = pointWrite(row, QString::number(int(wave)), &why)) {
            image.put(row.span, write->data);
        }
    }
    return image;
}

double rssMiB() {
    return double(residentKiB()) / 1024.0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Spread {
    double mean = 0;
    double least = 0;
    double most = 0;
};

Spread spreadOf(const std::vector<double>& values) {
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    spread.least = *std::min_element(values.begin(), values.end());
    spread.most = *std::max_element(values.begin(), values.end());
    for (const double value : values) {
        spread.mean += value / double(values.size());
    }
    return spread;
}

// The virtual controller in a process of its own, on a link in `folder`.
bool startController(QProcess& controller, const QString& folder, bool lineTiming, QString& path) {
    controller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    controller.start(QStringLiteral(LAMPBENCH_SIM),
                     {QStringLiteral("--link"), folder + QStringLiteral("/plc"),
                      QStringLiteral("--line-timing"),
                      lineTiming ? QStringLiteral("on") : QStringLiteral("off")});
    if (!controller.waitForStarted()) {
        return false;
    }
    while (!controller.canReadLine()) {
        if (!controller.waitForReadyRead(10000)) {
            return false;
        }
    }
    path = QString::fromLocal8Bit(controller.readLine()).trimmed();
    return !path.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: panel_bench [--fast] [--span SECONDS] [--no-trend] [polls]\n");
        return 2;
    }
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());

    QProcess controller;
    QString path;
    if (!startController(controller, folder.path(), !options.fast, path)) {
        std::fprintf(stderr, "panel_bench: the virtual controller did not start\n");
        return 1;
    }

    frmMain panel(path);
    RecordedMessages failures;
    auto* timer = panel.findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->stop();
    panel.show();
    panel.openMonitor();
    auto* monitor = panel.findChild<DeviceMonitor*>();
    for (const QString& name : benchRowNames()) {
        monitor->addRow(name);
    }
    const int rows = int(monitor->rows().size());
    const double rssEmpty = rssMiB();

    TrendWindow* trend = nullptr;
    std::vector<double> repaints;
    double filledSeconds = 0;
    if (options.trend) {
        monitor->findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
        trend = monitor->findChild<TrendWindow*>();
        if (!trend || trend->rows().size() != rows) {
            std::fprintf(stderr, "panel_bench: the trend did not open on every row\n");
            return 1;
        }
        trend->resize(1280, 720);
        // The day before, at a reading a second, up to now.
        QElapsedTimer clock;
        clock.start();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int s = 0; s < kDay; ++s) {
            trend->addReadings(QDateTime::fromMSecsSinceEpoch(now - qint64(kDay - s) * 1000),
                               pastPoll(trend->rows(), s));
        }
        filledSeconds = double(clock.elapsed()) / 1000;
        trend->showTimes(double(now) / 1000 - options.span, double(now) / 1000);
        trend->setFollowing(true);
        QCustomPlot* plot = trend->plot();
        QObject::connect(plot, &QCustomPlot::afterReplot, plot,
                         [&repaints, plot] { repaints.push_back(plot->replotTime()); });
    }
    QCoreApplication::processEvents();
    const double rssFilled = rssMiB();

    // The ticks of the panel's timer, and the polls, counted where the monitor hands their
    // readings on.
    std::vector<double> ticks;
    std::vector<double> periods;
    std::vector<double> reads;
    QElapsedTimer sinceTick;
    QElapsedTimer sincePoll;
    QElapsedTimer wall;
    double cpuAtFirst = 0;
    double rssAtFirst = 0;
    double rssEnd = 0;
    qsizetype heldBytes = 0;
    int heldReadings = 0;
    int polls = 0;
    const int report = std::max(1, options.polls / 10);
    QObject::connect(timer, &QTimer::timeout, &app, [&] {
        if (polls > 0 && sinceTick.isValid()) {
            ticks.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        }
        sinceTick.start();
    });
    QObject::connect(monitor, &DeviceMonitor::valuesShown, &app, [&] {
        if (polls == 0) {
            // From the first poll on: the port has been opened and the view has followed.
            wall.start();
            cpuAtFirst = cpuSeconds();
            rssAtFirst = rssMiB();
            repaints.clear();
        } else {
            periods.push_back(double(sincePoll.nsecsElapsed()) / 1e6);
            reads.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        }
        sincePoll.start();
        if (options.fast && polls > 0 && polls % report == 0) {
            std::printf("  after %5d polls  RSS %6.1f MiB", polls, rssMiB());
            if (trend) {
                std::printf("  readings held %5.1f MiB, %d a row",
                            double(trend->store().bytesHeld()) / (1 << 20), trend->store().size());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        if (++polls > options.polls) {
            timer->stop();
            // Quitting closes the windows, and the trend goes with its own.
            rssEnd = rssMiB();
            if (trend) {
                heldBytes = trend->store().bytesHeld();
                heldReadings = trend->store().size();
            }
            app.quit();
        }
    });
    timer->setInterval(options.fast ? 0 : kPeriodMs);
    timer->start();
    app.exec();

    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuAtFirst;
    controller.terminate();
    controller.waitForFinished();

    std::printf("%s, %d rows, ",
                options.fast ? "as fast as the line allows (line timing off, timer at 0)"
                             : "at line pace, timer at 1000 ms",
                rows);
    if (options.trend) {
        std::printf("the trend at 1280 x 720, %d readings a row (a day filled in %.1f s), "
                    "%d s in view\n",
                    heldReadings, filledSeconds, options.span);
    } else {
        std::printf("no trend\n");
    }
    const auto outside = [](const std::vector<double>& periods) {
        return static_cast<long long>(std::count_if(periods.begin(), periods.end(), [](double ms) {
            return std::abs(ms - kPeriodMs) > kWithinMs;
        }));
    };
    const auto printPeriods = [&](const char* what, const std::vector<double>& periods) {
        const Spread spread = spreadOf(periods);
        std::printf("%-14s %5zu periods  mean %8.2f ms  min %8.2f  max %8.2f", what, periods.size(),
                    spread.mean, spread.least, spread.most);
        if (!options.fast) {
            std::printf("  outside %d +- %d ms: %lld", kPeriodMs, kWithinMs, outside(periods));
        }
        std::printf("\n");
    };
    printPeriods("timer ticks", ticks);
    printPeriods("poll readings", periods);
    const Spread read = spreadOf(reads);
    std::printf("tick to its readings   mean %8.2f ms  min %8.2f  max %8.2f\n", read.mean,
                read.least, read.most);
    std::printf("CPU            %.2f %% of a core (%.2f s user+sys over %.1f s)\n",
                100 * cpu / wallSeconds, cpu, wallSeconds);
    if (options.trend) {
        const Spread repaint = spreadOf(repaints);
        std::vector<double> sorted = repaints;
        std::sort(sorted.begin(), sorted.end());
        const double p95 =
            sorted.empty() ? 0 : sorted[std::size_t(0.95 * double(sorted.size() - 1))];
        std::printf("repaint        %5zu repaints mean %8.2f ms  95 %% within %.2f  max %.2f\n",
                    repaints.size(), repaint.mean, p95, repaint.most);
        std::printf("readings held  %.1f MiB (at most %.1f MiB)\n", double(heldBytes) / (1 << 20),
                    double(TrendStore::bytesAtMost(rows)) / (1 << 20));
    }
    std::printf("RSS            %.1f MiB before the trend, %.1f at the start, %.1f at the first "
                "poll, %.1f at the end\n",
                rssEmpty, rssFilled, rssAtFirst, rssEnd);
    std::printf("failures       %lld\n", static_cast<long long>(failures.texts.size()));
    for (const QString& text : std::as_const(failures.texts)) {
        std::printf("  %s\n", qPrintable(text));
    }
    return 0;
}
