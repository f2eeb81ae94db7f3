// SPDX-License-Identifier: MIT
// A night of recording, compressed: the real panel on the virtual controller, the device
// monitor with 32 rows (12 int16, 6 float, 6 int32, 8 bits) and its log running, offscreen,
// nobody at it. The line goes silent ten times, each for three polls, and comes back; the
// failure's box comes up and nobody answers it. The polls run as fast as the line allows
// (the controller without line timing, the panel's timer at 0), so that the eight hours'
// polls at one a second (28,800) take minutes.
//
//   QT_QPA_PLATFORM=offscreen recording_bench [polls]     (default 28800)
//
// Prints the polls, the log's rows, the events kept beside the log, the longest gap
// between two rows against the longest poll, the CPU the process used (the controller's
// thread included) and the resident memory. Exits 1 when a poll has no row, or the events
// are not one loss and one return per silence.

#include "bench/BenchRows.h"
#include "monitor/DeviceMonitor.h"
#include "monitor/MonitorLog.h"
#include "panel/frmMain.h"
#include "readings/EventFile.h"
#include "simulator/VirtualController.h"
#include "tests/support/ProcessMemory.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kSilences = 10;
constexpr int kSilentPolls = 3;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int polls = 28800;
    if (argc > 1) {
        polls = std::atoi(argv[1]);
    }
    if (polls < 100) {
        std::fprintf(stderr, "usage: recording_bench [polls, at least 100]\n");
        return 2;
    }
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();

    simulator::VirtualController plc;
    frmMain panel(QString::fromStdString(plc.devicePath()));
    auto* timer = panel.findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->stop();
    panel.show();
    panel.openMonitor();
    auto* monitor = panel.findChild<DeviceMonitor*>();
    for (const QString& name : benchRowNames()) {
        if (!monitor->addRow(name)) {
            std::fprintf(stderr, "row %s refused\n", qPrintable(name));
            return 1;
        }
    }
    const QString log = dir.filePath(QStringLiteral("night.csv"));
    monitor->log()->start(log, monitor->rows(), LogSplit::None);

    int done = 0;
    qint64 longestPollMs = 0;
    QElapsedTimer sincePoll;
    const int every = polls / (kSilences + 1);
    QObject::connect(monitor, &DeviceMonitor::valuesShown, &app, [&](const MemoryImage&) {
        longestPollMs = std::max(longestPollMs, sincePoll.isValid() ? sincePoll.elapsed() : 0);
        sincePoll.start();
        ++done;
        if (done % every == 0 && done / every <= kSilences) {
            plc.injectFault(simulator::Fault::Silence, kSilentPolls);
        }
        if (done == polls) {
            timer->stop();
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
    });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    timer->start(0);
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double seconds = double(wall.elapsed()) / 1000.0;
    monitor->log()->stop();

    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no log at %s\n", qPrintable(log));
        return 1;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    int rows = 0;
    int empty = 0;
    qint64 longestGapMs = 0;
    QDateTime last;
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty()) {
            continue;
        }
        ++rows;
        const QList<QByteArray> cells = line.trimmed().split(',');
        empty += std::all_of(cells.begin() + 1, cells.end(),
                             [](const QByteArray& cell) { return cell.isEmpty(); })
                     ? 1
                     : 0;
        const QDateTime at =
            QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODateWithMs);
        if (last.isValid()) {
            longestGapMs = std::max(longestGapMs, last.msecsTo(at));
        }
        last = at;
    }
    int lost = 0;
    int back = 0;
    int boxes = 0;
    for (const EventLine& event : readEvents(eventsFileFor(log))) {
        lost += event.text.startsWith(QStringLiteral("线路中断")) ? 1 : 0;
        back += event.text.startsWith(QStringLiteral("线路恢复")) ? 1 : 0;
        boxes += event.text.startsWith(QStringLiteral("提示框")) ? 1 : 0;
    }
    std::printf("polls                 %d in %.1f s (%.1f polls/s)\n", done, seconds,
                double(done) / seconds);
    std::printf("log rows              %d (%d with no reading: %d silences x %d polls)\n", rows,
                empty, kSilences, kSilentPolls);
    std::printf("events                %d lost, %d back, %d boxes\n", lost, back, boxes);
    std::printf("longest gap           %lld ms between two rows; longest poll %lld ms\n",
                static_cast<long long>(longestGapMs), static_cast<long long>(longestPollMs));
    std::printf("cpu                   %.1f s (%.0f %% of one core)\n", cpu, 100.0 * cpu / seconds);
    std::printf("resident memory       %.1f MiB\n", double(residentKiB()) / 1024.0);
    const bool whole =
        rows == done && empty == kSilences * kSilentPolls && lost == kSilences && back == kSilences;
    std::printf("%s\n", whole ? "every poll a row, every failure and return an event"
                              : "INCOMPLETE RECORD");
    return whole ? 0 : 1;
}
