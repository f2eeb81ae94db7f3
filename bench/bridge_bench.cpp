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
// 4. A plant (`plant`, alone): a hundred lines on one bridge, fifty data registers each that
//    all change once a second, polled once a second, with MQTT and Modbus TCP both on and
//    Debian's mbpoll reading every line's registers once a second over Modbus: CPU and RSS
//    of the bridge in all and a line, its busiest thread, its threads and open files (what
//    bounds the count of lines), the messages a second at a subscriber and the Modbus
//    requests a second answered; on ptys, then through one ser2net with a connection a line.
//
//   bridge_bench [changes] [seconds]      (default 20 changes, 20 s for each side of 2, 3)
//   bridge_bench plant [lines] [seconds]  (default 100 lines, 30 s a side)

#include "simulator/VirtualController.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/DeviceServer.h"
#include "tests/support/MqttProbe.h"
#include "tests/support/ProcessMemory.h"

#include <QCoreApplication>
#include <QDir>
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
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 16;
constexpr int kDevices = 50;
constexpr std::size_t kD0 = 0x1000;
constexpr int kUnits = 247;

// CPU seconds (user and system) and RSS in MiB of a running process, from /proc.
struct Usage {
    double cpu = 0;
    double rssMiB = 0;
};

// CPU seconds (user and system) from a /proc stat file: a process's or one thread's.
double cpuIn(const QString& statPath) {
    QFile stat(statPath);
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13) {
            return (fields[11].toDouble() + fields[12].toDouble()) / sysconf(_SC_CLK_TCK);
        }
    }
    return 0;
}

// CPU seconds of a running process, its ended threads' included, to the nanosecond: the
// kernel's clock of that process. /proc's figures come in clock ticks (10 ms), which over a
// window of 15 s is 0.07 % of a core, about what one line costs. Falls back to /proc.
double processCpu(qint64 pid) {
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(static_cast<pid_t>(pid), &clock) == 0 &&
        clock_gettime(clock, &now) == 0) {
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    return cpuIn(QStringLiteral("/proc/%1/stat").arg(pid));
}

Usage usageOf(qint64 pid) {
    Usage usage;
    usage.cpu = processCpu(pid);
    usage.rssMiB = double(residentKiB(pid)) / 1024.0;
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

// Every one of the first fifty data registers of every controller changes once a second,
// until this goes.
class Changer {
public:
    explicit Changer(std::vector<std::unique_ptr<simulator::VirtualController>>& plcs)
        : m_thread([this, &plcs] { run(plcs); }) {}
    ~Changer() {
        m_changing = false;
        m_thread.join();
    }
    Changer(const Changer&) = delete;
    Changer& operator=(const Changer&) = delete;

private:
    void run(std::vector<std::unique_ptr<simulator::VirtualController>>& plcs) {
        std::uint16_t round = 0;
        while (m_changing) {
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
            for (int i = 0; i < 10 && m_changing; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }

    std::atomic<bool> m_changing = true;
    std::thread m_thread;
};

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
    Changer changer(plcs);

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
        // A prefix a side: the other side's retained messages are no sign of this one.
        const QString prefix =
            throughServer ? QStringLiteral("cost_ser2net") : QStringLiteral("cost_pty");
        QString config = QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=%2\n")
                             .arg(broker.port())
                             .arg(prefix);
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
        probe.waitFor(QStringLiteral("%1/l15/T0").arg(prefix), {}, 30000);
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

// One Debian ser2net with a connection for each device, each on a loopback port of its own,
// as a plant's device server with many serial ports: ready once the last port takes a
// connection; stopped by its PID when this goes.
class SharedDeviceServer {
public:
    explicit SharedDeviceServer(const std::vector<std::string>& devices) {
        std::set<quint16> taken;
        QString yaml;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            quint16 port = unusedLoopbackPort();
            while (taken.count(port) != 0) {
                port = unusedLoopbackPort();
            }
            taken.insert(port);
            m_ports.push_back(port);
            yaml += QStringLiteral("connection: &plc%1\n"
                                   "  accepter: tcp,127.0.0.1,%2\n"
                                   "  connector: serialdev,%3,9600e71,local\n"
                                   "  options:\n"
                                   "    kickolduser: true\n")
                        .arg(i)
                        .arg(port)
                        .arg(QString::fromStdString(devices[i]));
        }
        const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(yaml.toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write %1").arg(config);
            return;
        }
        file.close();
        // -n: stays in the foreground, so that its PID is the one started; -u: no UUCP locks.
        m_error = startListening(m_server, systemProgram(QStringLiteral("ser2net")),
                                 {"-n", "-u", "-c", config, "-P", m_dir.filePath("ser2net.pid")},
                                 m_ports.back(), QStringLiteral("ser2net"));
    }
    ~SharedDeviceServer() { stopProcess(m_server); }
    SharedDeviceServer(const SharedDeviceServer&) = delete;
    SharedDeviceServer& operator=(const SharedDeviceServer&) = delete;

    bool isListening() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString portName(std::size_t i) const {
        return QStringLiteral("tcp:127.0.0.1:%1").arg(m_ports[i]);
    }
    qint64 pid() const { return m_server.processId(); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    std::vector<quint16> m_ports;
    QString m_error;
};

// The threads and the open files of a running process, from /proc.
int threadsOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Threads:")) {
                return line.mid(8).trimmed().toInt();
            }
        }
    }
    return -1;
}

qsizetype openFilesOf(qint64 pid) {
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// CPU seconds of each thread of a running process, by thread id, from /proc.
std::map<qint64, double> threadCpuOf(qint64 pid) {
    std::map<qint64, double> cpu;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Its time on a processor in nanoseconds, where the kernel keeps it.
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        bool known = false;
        if (schedstat.open(QIODevice::ReadOnly)) {
            const double ns = schedstat.readAll().split(' ').value(0).toDouble(&known);
            cpu[tid.toLongLong()] = ns / 1e9;
        }
        if (!known) {
            cpu[tid.toLongLong()] = cpuIn(tasks.filePath(tid + QStringLiteral("/stat")));
        }
    }
    return cpu;
}

// The busiest thread between two looks: its CPU seconds and its name.
std::pair<double, QString> busiestThread(qint64 pid, const std::map<qint64, double>& before,
                                         const std::map<qint64, double>& after) {
    // None when no thread used a clock tick in the window.
    std::pair<double, QString> busiest{0, QStringLiteral("none")};
    for (const auto& [tid, cpu] : after) {
        const auto was = before.find(tid);
        const double used = cpu - (was == before.end() ? 0 : was->second);
        if (used > busiest.first) {
            QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(tid));
            comm.open(QIODevice::ReadOnly);
            busiest = {used, QString::fromUtf8(comm.readAll().trimmed())};
        }
    }
    return busiest;
}

// Modbus requests answered and failed.
struct Requests {
    qsizetype answered = 0;
    qsizetype failed = 0;
    QByteArray firstFailure;
};

// Reads D0-D49 of every unit once a second with mbpoll, one pass over the units a process
// (one connection, a request a unit), for `seconds`: a SCADA that polls each line at 1 Hz.
Requests pollOverModbus(quint16 port, int units, int seconds) {
    Requests requests;
    const QString mbpoll = systemProgram(QStringLiteral("mbpoll"));
    const QStringList arguments{"-m",
                                "tcp",
                                "-a",
                                QStringLiteral("1:%1").arg(units),
                                "-0",
                                "-r",
                                "0",
                                "-c",
                                QString::number(kDevices),
                                "-t",
                                "4",
                                "-1",
                                "-o",
                                "1",
                                "-p",
                                QString::number(port),
                                "127.0.0.1"};
    QElapsedTimer window;
    window.start();
    for (int pass = 0; pass < seconds; ++pass) {
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(mbpoll, arguments);
        if (!client.waitForFinished(30000)) {
            stopProcess(client);
        }
        const QByteArray said = client.readAll();
        for (const QByteArray& line : said.split('\n')) {
            if (line.startsWith("-- Polling slave")) {
                ++requests.answered;
            } else if (line.contains("failed")) {
                ++requests.failed;
                if (requests.firstFailure.isEmpty()) {
                    requests.firstFailure = line.trimmed();
                }
            }
        }
        const qint64 next = qint64(pass + 1) * 1000 - window.elapsed();
        if (next > 0) {
            QThread::msleep(static_cast<unsigned long>(next));
        }
    }
    requests.answered -= requests.failed;
    return requests;
}

void plant(int lines, int seconds) {
    Broker broker;
    if (!broker.isListening()) {
        std::printf("plant: %s\n", qPrintable(broker.error()));
        return;
    }
    if (systemProgram(QStringLiteral("mbpoll")).isEmpty()) {
        std::printf("plant: mbpoll is not installed (apt install mbpoll)\n");
        return;
    }
    for (const bool throughServer : {false, true}) {
        if (throughServer && !DeviceServer::isInstalled()) {
            std::printf("plant through ser2net: ser2net is not installed\n");
            return;
        }
        QTemporaryDir dir;
        std::vector<std::unique_ptr<simulator::VirtualController>> plcs;
        std::vector<std::string> devices;
        for (int i = 0; i < lines; ++i) {
            plcs.push_back(std::make_unique<simulator::VirtualController>());
            plcs.back()->setLineTiming(true);
            if (throughServer) {
                devices.push_back(plcs.back()->devicePath());
            } else {
                devices.push_back(dir.filePath(QStringLiteral("plc%1").arg(i)).toStdString());
                plcs.back()->linkAt(devices.back());
            }
        }
        std::unique_ptr<SharedDeviceServer> server;
        if (throughServer) {
            server = std::make_unique<SharedDeviceServer>(devices);
            if (!server->isListening()) {
                std::printf("plant: %s\n", qPrintable(server->error()));
                return;
            }
        }
        Changer changer(plcs);
        const quint16 modbusPort = unusedLoopbackPort();
        // A prefix a side: the other side's retained messages are no sign of this one.
        const QString prefix = throughServer ? QStringLiteral("ser2net") : QStringLiteral("pty");
        QString config = QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=%2\n"
                                        "[modbus]\nlisten=127.0.0.1:%3\n")
                             .arg(broker.port())
                             .arg(prefix)
                             .arg(modbusPort);
        // Modbus has units 1-247: the lines past them are on MQTT alone.
        const int units = std::min(lines, kUnits);
        for (int i = 0; i < lines; ++i) {
            config += QStringLiteral("[line.l%1]\nport=%2\n%3period_ms=1000\nread=%4\n")
                          .arg(i)
                          .arg(throughServer ? server->portName(std::size_t(i))
                                             : QString::fromStdString(devices[std::size_t(i)]))
                          .arg(i < units ? QStringLiteral("unit=%1\n").arg(i + 1) : QString())
                          .arg(deviceList());
        }
        MqttProbe probe(broker.port());
        probe.waitConnected();
        BridgeRun bridge(QStringLiteral(LAMPBENCH_BRIDGE), config);
        bool allUp = true;
        for (int i = 0; i < lines && allUp; ++i) {
            // A line that failed its first reads publishes null values first.
            allUp = probe
                        .waitFor(
                            QStringLiteral("%1/l%2/D49").arg(prefix).arg(i),
                            [](const QByteArray& payload) {
                                return !QJsonDocument::fromJson(payload)["value"].isNull();
                            },
                            60000)
                        .has_value();
        }
        if (!allUp) {
            std::printf("plant: not every line published: %s\n", qPrintable(bridge.stop()));
            return;
        }
        const qsizetype start = probe.mark();
        const Usage before = usageOf(bridge.pid());
        const auto threadsBefore = threadCpuOf(bridge.pid());
        const Usage serverBefore = server ? usageOf(server->pid()) : Usage{};
        QElapsedTimer window;
        window.start();
        const Requests requests = pollOverModbus(modbusPort, units, seconds);
        const double elapsed = double(window.elapsed()) / 1000.0;
        Usage used = usageOf(bridge.pid());
        used.cpu -= before.cpu;
        const qsizetype messages = probe.mark() - start;
        const int threads = threadsOf(bridge.pid());
        const auto [busiest, busiestName] =
            busiestThread(bridge.pid(), threadsBefore, threadCpuOf(bridge.pid()));
        const qsizetype openFiles = openFilesOf(bridge.pid());
        Usage serverUsed = server ? usageOf(server->pid()) : Usage{};
        serverUsed.cpu -= serverBefore.cpu;
        bridge.stop();

        const double percent = used.cpu / elapsed * 100.0;
        std::printf("%d lines %-12s %7.1f messages/s  %6.1f Modbus requests/s (%lld failed)"
                    "  %d threads  %lld open files\n",
                    lines, throughServer ? "via ser2net:" : "on ptys:", double(messages) / elapsed,
                    double(requests.answered) / elapsed, static_cast<long long>(requests.failed),
                    threads, static_cast<long long>(openFiles));
        if (requests.failed > 0) {
            std::printf("  the first failed request: %s\n", requests.firstFailure.constData());
        }
        std::printf("  the bridge: CPU %7.3f %% of a core, %6.3f %% a line (target 0.1 %%)"
                    "  RSS %6.1f MiB, %5.3f MiB a line (target 0.5 MiB)\n",
                    percent, percent / lines, used.rssMiB, used.rssMiB / lines);
        std::printf("  its busiest thread (%s): CPU %6.2f %% of a core\n", qPrintable(busiestName),
                    busiest / elapsed * 100.0);
        if (server) {
            const double serverPercent = serverUsed.cpu / elapsed * 100.0;
            std::printf("  ser2net:    CPU %6.2f %% of a core, %6.3f %% a line"
                        "                    RSS %6.1f MiB, %5.3f MiB a line\n",
                        serverPercent, serverPercent / lines, serverUsed.rssMiB,
                        serverUsed.rssMiB / lines);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "plant") == 0) {
        plant(argc > 2 ? std::max(1, atoi(argv[2])) : 100,
              argc > 3 ? std::max(1, atoi(argv[3])) : 30);
        return 0;
    }
    const int changes = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    latency(changes);
    scale(seconds);
    lineCost(seconds);
    return 0;
}
