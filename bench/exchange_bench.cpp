// SPDX-License-Identifier: MIT
// Measures the exchange against the virtual controller with line timing on: how long a read
// and a force take next to the time their characters need on a 9600-baud line, and how much
// of a core one full time-out costs; and a read with the frame trace on, its lines thrown
// away, next to the read with it off; and, when ser2net is installed, a read through it
// (one TCP connection an exchange, and one connection kept for all) next to the read on the
// pty; and the link beside a plain client doing the same frames on the same line (interleaved
// runs, medians, the ratio). Prints figures; asserts nothing.
//
// With a command after `--`, the link's one-byte reads beside that command's too, given the
// line's device and a count as its last arguments and printing `mean MS ms` (node-fxplc's,
// bench/fxplc_reads.cjs), in runs interleaved with the link's.
//
//   exchange_bench [exchanges] [-- COMMAND...]      (default 200 of each kind)

#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/Frame.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MemorySpans.h"
#include "link/Trace.h"
#include "simulator/VirtualController.h"
#include "tests/support/DeviceServer.h"
#include "tests/support/RecordedMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Line time of an exchange: request and reply characters at ten bits each, 9600 baud.
double lineMs(int characters) {
    return characters * 10.0 / 9600.0 * 1000.0;
}

void timeExchanges(const char* name, int count, int characters,
                   const std::function<bool()>& exchange) {
    QElapsedTimer timer;
    timer.start();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        failures += exchange() ? 0 : 1;
    }
    const double meanMs = double(timer.nsecsElapsed()) / 1e6 / count;
    std::printf("%-19s %5d exchanges  mean %6.2f ms  line time %5.1f ms  ratio %.3f  failures %d\n",
                name, count, meanMs, lineMs(characters), meanMs / lineMs(characters), failures);
}

// One exchange of a plain client: the frame out on a port it keeps open, woken at every
// character until the whole answer is there, nothing else.
bool plainExchange(QSerialPort& port, const std::string& frame, int answerChars) {
    port.write(frame.data(), qint64(frame.size()));
    port.flush();
    while (port.bytesAvailable() < answerChars) {
        if (!port.waitForReadyRead(3000)) {
            return false;
        }
    }
    port.readAll();
    return true;
}

double meanMsOf(int count, const std::function<bool()>& exchange) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        exchange();
    }
    return double(timer.nsecsElapsed()) / 1e6 / count;
}

// Medians of three runs of the link's reads of `span` and three of another client's
// (`theirRun`, the mean of one run), interleaved; the other client has the line to itself for
// its runs. `theirs` is sorted too, so theirs[0] is its lowest run.
struct Medians {
    double ours = 0;
    std::vector<double> theirs;
};
Medians interleaved(MSComm& link, int count, const Span& span,
                    const std::function<double()>& theirRun) {
    std::vector<double> ours;
    Medians medians;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(meanMsOf(count, [&] {
            MemoryImage image;
            return readPlan(link, {span}, image).ok();
        }));
        const bool kept = link.keepsConnection();
        link.setKeepConnection(false);
        medians.theirs.push_back(theirRun());
        link.setKeepConnection(kept);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(medians.theirs.begin(), medians.theirs.end());
    medians.ours = ours[1];
    return medians;
}

// Runs of `count` exchanges of the link and of the plain client, interleaved, three each:
// the medians and their ratio.
void compareWithPlainClient(const char* name, MSComm& link, QSerialPort& plain, int count,
                            const Span& span, int lineChars) {
    const std::string frame = spanReadFrame(span);
    const int answerChars = 4 + 2 * span.bytes;
    const Medians medians = interleaved(link, count, span, [&] {
        plain.open(QIODevice::ReadWrite);
        const double ms = meanMsOf(count, [&] { return plainExchange(plain, frame, answerChars); });
        plain.close();
        return ms;
    });
    const double ours = medians.ours;
    const double theirs = medians.theirs[1];
    std::printf("%-19s link %6.2f ms  plain client %6.2f ms  ratio %.3f  line time %6.2f ms  "
                "link / line time %.3f  (medians of 3 runs of %d, interleaved)\n",
                name, ours, theirs, ours / theirs, lineMs(lineChars), ours / lineMs(lineChars),
                count);
}

// The mean of one run of `count` reads by `command` (its device and count appended), from its
// `mean MS ms`; 0 when it failed.
double otherClientMeanMs(const QStringList& command, const std::string& device, int count) {
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(command.first(), command.mid(1)
                                     << QString::fromStdString(device) << QString::number(count));
    if (!other.waitForFinished(600000) || other.exitCode() != 0) {
        return 0;
    }
    const QList<QByteArray> words = other.readAllStandardOutput().simplified().split(' ');
    return words.size() >= 2 && words[0] == "mean" ? words[1].toDouble() : 0;
}

// Runs of `count` one-byte reads through the link and through `command`, interleaved, three
// each: the medians and their ratio.
void compareWithOtherClient(const char* name, MSComm& link, const QStringList& command,
                            const std::string& device, int count) {
    const Medians medians = interleaved(link, count, {false, 0xA0, 1},
                                        [&] { return otherClientMeanMs(command, device, count); });
    if (medians.theirs[0] <= 0) {
        std::printf("%-19s the other client failed: %s\n", name, qPrintable(command.join(' ')));
        return;
    }
    const double theirs = medians.theirs[1];
    std::printf("%-19s link %6.2f ms  other client %6.2f ms  ratio %.3f  (medians of 3 runs of "
                "%d, interleaved; %s)\n",
                name, medians.ours, theirs, medians.ours / theirs, count,
                qPrintable(command.join(' ')));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count =
        argc > 1 && qstrcmp(argv[1], "--") != 0 ? std::max(1, std::atoi(argv[1])) : 200;
    QStringList other;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--") == 0) {
            for (int j = i + 1; j < argc; ++j) {
                other << QString::fromLocal8Bit(argv[j]);
            }
            break;
        }
    }

    simulator::VirtualController plc;
    plc.setLineTiming(true);
    plc.setByte(0xA0, 0xA5);
    MSComm port(QString::fromStdString(plc.devicePath()));
    applyLineSettings(port);
    const RecordedMessages boxes;

    // A read is an 11-character frame and a 6-character reply; a force 9 and 1.
    timeExchanges("read", count, 17, [&] { return Byte_Read(port, "00A0") == "10100101"; });
    timeExchanges("force", count, 10, [&] { return Bit_Set(port, "0500") == "6"; });

    // The link beside a plain client, the same frames on the same line.
    QSerialPort plain(QString::fromStdString(plc.devicePath()));
    plain.setBaudRate(9600);
    const int runs = std::max(1, count / 2);
    compareWithPlainClient("read of 1 byte", port, plain, runs, {false, 0xA0, 1}, 17);
    compareWithPlainClient("read of 64 bytes", port, plain, std::max(1, runs / 4),
                           {false, 0x1000, 64}, 11 + 132);
    // As the bridge and watch do: the port kept open from one exchange to the next.
    port.setKeepConnection(true);
    compareWithPlainClient("1 byte, port kept", port, plain, runs, {false, 0xA0, 1}, 17);
    compareWithPlainClient("64 bytes, port kept", port, plain, std::max(1, runs / 4),
                           {false, 0x1000, 64}, 11 + 132);
    port.setKeepConnection(false);
    if (!other.isEmpty()) {
        compareWithOtherClient("1 byte, other", port, other, plc.devicePath(), runs);
        port.setKeepConnection(true);
        compareWithOtherClient("1 byte kept, other", port, other, plc.devicePath(), runs);
        port.setKeepConnection(false);
    }

    QLoggingCategory::setFilterRules(QStringLiteral("lampbench.link.debug=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    timeExchanges("read, traced", count, 17, [&] { return Byte_Read(port, "00A0") == "10100101"; });
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    if (DeviceServer::isInstalled()) {
        DeviceServer server(QString::fromStdString(plc.devicePath()));
        if (server.isListening()) {
            MSComm overTcp(server.portName());
            applyLineSettings(overTcp);
            timeExchanges("read, ser2net", count, 17,
                          [&] { return Byte_Read(overTcp, "00A0") == "10100101"; });
            // As the bridge polls: one connection kept for all the exchanges.
            overTcp.setKeepConnection(true);
            timeExchanges("read, kept", count, 17,
                          [&] { return Byte_Read(overTcp, "00A0") == "10100101"; });
            overTcp.setKeepConnection(false);
            DeviceServer atOnce(QString::fromStdString(plc.devicePath()),
                                DeviceServer::Tuning::AtOnce);
            MSComm tuned(atOnce.portName());
            applyLineSettings(tuned);
            tuned.setKeepConnection(true);
            timeExchanges("read, kept, at once", count, 17,
                          [&] { return Byte_Read(tuned, "00A0") == "10100101"; });
        } else {
            std::printf("read, ser2net: %s\n", qPrintable(server.error()));
        }
    } else {
        std::printf("read, ser2net: not installed\n");
    }

    plc.injectFault(simulator::Fault::Silence);
    QElapsedTimer wall;
    wall.start();
    const double thread0 = threadCpuSeconds();
    const double process0 = processCpuSeconds();
    const bool timedOut = Byte_Read(port, "00A0").empty();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::printf("time-out %s after %.3f s: CPU %.3f %% of a core for the exchange, %.3f %% for "
                "the whole process\n",
                timedOut ? "came" : "did NOT come", seconds,
                100.0 * (threadCpuSeconds() - thread0) / seconds,
                100.0 * (processCpuSeconds() - process0) / seconds);
    return 0;
}
