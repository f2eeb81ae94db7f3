// SPDX-License-Identifier: MIT
// Measures lampbench-bridge against Debian's mosquitto and virtual controllers with line
// timing on. Prints figures; asserts nothing.
//
// 1. Latency: a value changed at the controller, until its message reaches a subscriber,
//    next to the bound of one poll period and one exchange.
// 2. Scale: sixteen lines, each a controller behind its own ser2net on loopback, fifty data
//    registers each that all change once a second, into one broker: messages a second at a
//    subscriber, and CPU and RSS of the bridge; then the same polls done by sixteen
//    `lampbench-cli watch --json` processes piped into `mosquitto_pub -l`.
//
// 3. Cost: sixteen lines at line pace, each polled in three frames a second, on ptys and
//    through ser2net: CPU of the bridge a line.
//
//   bridge_bench [changes] [seconds]      (default 20 changes, 20 s for each side of 2, 3)

#include "simulator/VirtualController.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/DeviceServer.h"
#include "tests/support/MqttProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 16;
constexpr int kDevices = 50;
constexpr std::size_t kD0 = 0x1000;

// CPU seconds (user and system) and RSS in MiB of a running process, from /proc.
struct Usage {
    double cpu = 0;
    double rssMiB = 0;
};

Usage usageOf(qint64 pid) {
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13) {
            usage.cpu = (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK);
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                usage.rssMiB = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
            }
        }
    }
    return usage;
}

void latency(int changes) {
    Broker broker;
    if (!broker.isListening()) {
        std::printf("latency: %s\n", qPrintable(broker.error()));
        return;
    }
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.setLineTiming(true);
    plc.linkAt(dir.filePath(QStringLiteral("plc")).toStdString());
    const int periodMs = 1000;
    BridgeRun bridge(QStringLiteral(LAMPBENCH_BRIDGE),
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=bench\n"
                                    "[line.l]\nport=%2\nperiod_ms=%3\nread=D100\n")
                         .arg(broker.port())
                         .arg(dir.filePath(QStringLiteral("plc")))
                         .arg(periodMs));
    MqttProbe probe(broker.port());
    probe.waitConnected();
    probe.waitFor(QStringLiteral("bench/l/D100"));
    std::vector<double> ms;
    for (int i = 1; i <= changes; ++i) {
        // At a random point of the poll period.
        QThread::msleep(QRandomGenerator::global()->bounded(periodMs));
        const qsizetype mark = probe.mark();
        plc.poke(false, 0x10C8,
                 QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toStdString() + "00");
        QElapsedTimer timer;
        timer.start();
        const auto seen = probe.waitFor(
            QStringLiteral("bench/l/D100"),
            [&](const QByteArray& payload) {
                return QJsonDocument::fromJson(payload).object().value("value").toInt() == i;
            },
            10000, mark);
        if (seen) {
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    bridge.stop();
    if (ms.empty()) {
        std::printf("latency: no change arrived\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (const double m : ms) {
        sum += m;
    }
    // One read of D100: 11 characters out, 8 back, at ten bits each.
    const double exchangeMs = 19 * 10.0 / 9600.0 * 1000.0;
    std::printf("latency, change to message: %zu changes  min %.1f ms  mean %.1f ms  max %.1f ms"
                "  bound (period %d ms + one exchange %.1f ms) %.1f ms\n",
                ms.size(), ms.front(), sum / double(ms.size()), ms.back(), periodMs, exchangeMs,
                periodMs + exchangeMs);
}

QString deviceList() {
    QStringList names;
    for (int i = 0; i < kDevices; ++i) {
        names << QStringLiteral("D%1").arg(i);
    }
    return names.join(QLatin1Char(' '));
}

void report(const char* who, qsizetype messages, int seconds, const Usage& usage) {
    std::printf("%-36s %7.1f messages/s  CPU %5.1f %% of a core  RSS %6.1f MiB\n", who,
                double(messages) / seconds, usage.cpu / seconds * 100.0, usage.rssMiB);
}

void scale(int seconds) {
    Broker broker;
    if (!broker.isListening() || !DeviceServer::isInstalled()) {
        std::printf("scale: %s\n",
                    broker.isListening() ? "ser2net is not installed" : qPrintable(broker.error()));
        return;
    }
    std::vector<std::unique_ptr<simulator::VirtualController>> plcs;
    std::vector<std::unique_ptr<DeviceServer>> servers;
    for (int i = 0; i < kLines; ++i) {
        plcs.push_back(std::make_unique<simulator::VirtualController>());
        plcs.back()->setLineTiming(true);
        servers.push_back(
            std::make_unique<DeviceServer>(QString::fromStdString(plcs.back()->devicePath())));
        if (!servers.back()->isListening()) {
            std::printf("scale: %s\n", qPrintable(servers.back()->error()));
            return;
        }
    }
    // Every register of every controller changes once a second.
    std::atomic<bool> changing = true;
    std::thread changer([&] {
        std::uint16_t round = 0;
        while (changing) {
            ++round;
            for (auto& plc : plcs) {
                std::string data;
                for (int d = 0; d < kDevices; ++d) {
                    char bytes[5];
                    std::snprintf(bytes, sizeof bytes, "%02X%02X", (round + d) & 0xFF,
                                  ((round + d) >> 8) & 0xFF);
                    data += bytes;
                }
                plc->poke(false, kD0, data);
            }
            for (int i = 0; i < 10 && changing; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    });

    MqttProbe probe(broker.port());
    probe.waitConnected();
    QString config =
        QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=bench\n").arg(broker.port());
    for (int i = 0; i < kLines; ++i) {
        config += QStringLiteral("[line.l%1]\nport=%2\nperiod_ms=1000\nread=%3\n")
                      .arg(i)
                      .arg(servers[std::size_t(i)]->portName(), deviceList());
    }
    BridgeRun bridge(QStringLiteral(LAMPBENCH_BRIDGE), config);
    probe.waitFor(QStringLiteral("bench/l15/D49"), {}, 30000);
    const qsizetype start = probe.mark();
    const Usage before = usageOf(bridge.pid());
    QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
    Usage used = usageOf(bridge.pid());
    used.cpu -= before.cpu;
    const qsizetype messages = probe.mark() - start;
    bridge.stop();
    report("one lampbench-bridge, 16 lines", messages, seconds, used);

    // The same with a CLI watch a line, each piped into mosquitto_pub.
    const QString pub =
        QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub"), {"/usr/bin"});
    if (pub.isEmpty()) {
        std::printf("16 x lampbench-cli watch | mosquitto_pub: mosquitto-clients is not "
                    "installed\n");
    } else {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < kLines; ++i) {
            auto watch = std::make_unique<QProcess>();
            auto publisher = std::make_unique<QProcess>();
            watch->setStandardOutputProcess(publisher.get());
            publisher->start(pub, {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-t",
                                   QStringLiteral("cli/l%1").arg(i), "-l"});
            QStringList arguments{"--port", servers[std::size_t(i)]->portName(), "--json", "watch"};
            arguments << deviceList().split(QLatin1Char(' '));
            watch->start(QStringLiteral(LAMPBENCH_CLI), arguments);
            processes.push_back(std::move(watch));
            processes.push_back(std::move(publisher));
        }
        probe.waitFor(QStringLiteral("cli/l15"), {}, 30000);
        QThread::msleep(2000);
        const qsizetype cliStart = probe.mark();
        Usage cliBefore;
        for (auto& process : processes) {
            const Usage usage = usageOf(process->processId());
            cliBefore.cpu += usage.cpu;
        }
        QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
        Usage cliUsed;
        for (auto& process : processes) {
            const Usage usage = usageOf(process->processId());
            cliUsed.cpu += usage.cpu;
            cliUsed.rssMiB += usage.rssMiB;
        }
        cliUsed.cpu -= cliBefore.cpu;
        const qsizetype cliMessages = probe.mark() - cliStart;
        for (auto& process : processes) {
            stopProcess(*process);
        }
        report("16 x (lampbench-cli watch | mosquitto_pub)", cliMessages, seconds, cliUsed);
    }
    changing = false;
    changer.join();
}

// What a line costs the bridge: sixteen controllers at line pace, each polled once a second
// in three frames (X0, D100, T0), on ptys and then each behind its own ser2net.
void lineCost(int seconds) {
    Broker broker;
    if (!broker.isListening()) {
        std::printf("line cost: %s\n", qPrintable(broker.error()));
        return;
    }
    for (const bool throughServer : {false, true}) {
        if (throughServer && !DeviceServer::isInstalled()) {
            std::printf("line cost through ser2net: ser2net is not installed\n");
            return;
        }
        QTemporaryDir dir;
        std::vector<std::unique_ptr<simulator::VirtualController>> plcs;
        std::vector<std::unique_ptr<DeviceServer>> servers;
        QString config =
            QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=cost\n").arg(broker.port());
        for (int i = 0; i < kLines; ++i) {
            plcs.push_back(std::make_unique<simulator::VirtualController>());
            plcs.back()->setLineTiming(true);
            QString port = dir.filePath(QStringLiteral("plc%1").arg(i));
            if (throughServer) {
                servers.push_back(std::make_unique<DeviceServer>(
                    QString::fromStdString(plcs.back()->devicePath())));
                if (!servers.back()->isListening()) {
                    std::printf("line cost: %s\n", qPrintable(servers.back()->error()));
                    return;
                }
                port = servers.back()->portName();
            } else {
                plcs.back()->linkAt(port.toStdString());
            }
            config += QStringLiteral("[line.l%1]\nport=%2\nperiod_ms=1000\nread=X0 D100 T0\n")
                          .arg(i)
                          .arg(port);
        }
        MqttProbe probe(broker.port());
        probe.waitConnected();
        BridgeRun bridge(QStringLiteral(LAMPBENCH_BRIDGE), config);
        probe.waitFor(QStringLiteral("cost/l15/T0"), {}, 30000);
        const Usage before = usageOf(bridge.pid());
        QThread::msleep(static_cast<unsigned long>(seconds) * 1000);
        const Usage after = usageOf(bridge.pid());
        bridge.stop();
        const double percent = (after.cpu - before.cpu) / seconds * 100.0;
        std::printf("a line %-13s 3 frames a second  CPU %6.3f %% of a core a line (16 lines: "
                    "%5.2f %%)  target 0.1 %%\n",
                    throughServer ? "via ser2net:" : "on a pty:", percent / kLines, percent);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    latency(changes);
    scale(seconds);
    lineCost(seconds);
    return 0;
}
