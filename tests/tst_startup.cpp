// SPDX-License-Identifier: MIT
#include "simulator/VirtualController.h"

#include "tests/support/LockLeftBy.h"
#include "tests/support/TraceCapture.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

// The built programs as a user starts them from a shell.
class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void withoutDisplay_data();
    void withoutDisplay();
    void commandLine_data();
    void commandLine();
    void portAndTrace();
    void savedChoice();
    void trendAtStart();
    void listAtStart_data();
    void listAtStart();
    void logAtStart_data();
    void logAtStart();
    void logOfAListNotOpened();
};

namespace {

// The panel started headless, with settings of its own in `config`.
void startPanel(QProcess& panel, const QString& config, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    panel.setProcessEnvironment(env);
    panel.setReadChannel(QProcess::StandardError);
    panel.start(QStringLiteral(LAMPBENCH_PANEL), arguments);
}

// The trace lines, without their time, that the panel writes until one starts with `until`
// (when empty: until its first exchange on `device` has ended well); then the panel is
// stopped by its PID.
QStringList traceUntilOk(QProcess& panel, const QString& device, const QString& until = {}) {
    QStringList lines;
    const QString last = until.isEmpty() ? device + QStringLiteral(" ok") : until;
    const auto reached = [&] {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return line.startsWith(last); });
    };
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !reached()) {
        if (!panel.canReadLine() && !panel.waitForReadyRead(1000)) {
            continue;
        }
        while (panel.canReadLine()) {
            const QString line = QString::fromLocal8Bit(panel.readLine()).trimmed();
            if (const auto text = untimed(line)) {
                lines << *text;
            }
        }
    }
    const qint64 pid = panel.processId();
    panel.kill();
    panel.waitForFinished(10000);
    removeLockLeftBy(pid, device);
    return lines;
}

} // namespace

void tst_Startup::withoutDisplay_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("display"); // empty: DISPLAY not set
    QTest::addColumn<QString>("says");

    QTest::newRow("panel, no DISPLAY") << LAMPBENCH_PANEL << QString() << "no display found";
    QTest::newRow("panel, a display with no server") << LAMPBENCH_PANEL << ":4177"
                                                     << "cannot open the display :4177";
    QTest::newRow("demo, no DISPLAY") << LAMPBENCH_DEMO << QString() << "no display found";
}

void tst_Startup::withoutDisplay() {
    QFETCH(QString, program);
    QFETCH(QString, display);
    QFETCH(QString, says);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        env.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program, {});
    QVERIFY(run.waitForFinished(30000));

    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY2(err.contains(says), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("DISPLAY")), qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("einstall")), qPrintable(err));
}

void tst_Startup::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--port <DEVICE>"
                          << "";
    QTest::newRow("help names the trace") << QStringList{"-h"} << 0 << "--trace"
                                          << "";
    QTest::newRow("help names the list") << QStringList{"--help"} << 0 << "--list <FILE>"
                                         << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "lampbench 1."
                             << "";
    QTest::newRow("unknown option") << QStringList{"--speed", "19200"} << 2 << ""
                                    << "Usage: lampbench [--port DEVICE]";
    QTest::newRow("a speed no port runs at") << QStringList{"--baud", "12345"} << 2 << ""
                                             << "--baud '12345'";
    QTest::newRow("port without a device") << QStringList{"--port"} << 2 << ""
                                           << "Usage:";
    QTest::newRow("a log without its rows") << QStringList{"--log", "x.csv"} << 2 << ""
                                            << "--log needs --list";
    QTest::newRow("no such split")
        << QStringList{"--list", "x.json", "--log", "x.csv", "--split", "weekly"} << 2 << ""
        << "--split 'weekly'";
    QTest::newRow("stray argument") << QStringList{"COM3"} << 2 << ""
                                    << "'COM3'";
    // A file of its own stands for --list FILE; beside --list, or two, it is refused.
    QTest::newRow("a file beside --list") << QStringList{"--list", __FILE__, __FILE__} << 2 << ""
                                          << "not a list file";
    QTest::newRow("two files") << QStringList{__FILE__, __FILE__} << 2 << ""
                               << "not a list file";
    QTest::newRow("help names the trend") << QStringList{"--help"} << 0 << "--trend <FILE>"
                                          << "";
    QTest::newRow("a trend without its log") << QStringList{"--trend"} << 2 << ""
                                             << "Usage:";
    QTest::newRow("a log that is not there beside a list file")
        << QStringList{__FILE__, "/no/such/oven.csv"} << 2 << ""
        << "not a list file, nor CSV logs";
}

void tst_Startup::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // No display is needed to be told how to call the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(LAMPBENCH_PANEL), arguments);
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    QCOMPARE(stdOut.isEmpty(), out.isEmpty());
}

void tst_Startup::portAndTrace() {
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.setByte(0xA0, 0x5A);
    const QString device = dir.filePath(QStringLiteral("plc"));
    QVERIFY(plc.linkAt(device.toStdString()));
    QProcess panel;
    startPanel(panel, dir.filePath(QStringLiteral("config")), {"--port", device, "--trace"});

    const QStringList lines = traceUntilOk(panel, device);
    // The poll's first exchange: the read of Y0-Y7, what came back, and its outcome.
    const QStringList first{device + " > 02 30 30 30 41 30 30 31 03 36 35",
                            device + " < 02 35 41 03 37 39", device + " ok"};
    QCOMPARE(lines.mid(0, 3), first);
}

void tst_Startup::savedChoice() {
    QTemporaryDir dir;
    simulator::VirtualController saved;
    simulator::VirtualController given;
    const QString savedDevice = dir.filePath(QStringLiteral("saved"));
    const QString givenDevice = dir.filePath(QStringLiteral("given"));
    QVERIFY(saved.linkAt(savedDevice.toStdString()));
    QVERIFY(given.linkAt(givenDevice.toStdString()));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString file = config + QStringLiteral("/lampbench/lampbench.conf");
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("port"), savedDevice);
    }

    QProcess remembered;
    startPanel(remembered, config, {"--trace"});
    QVERIFY(traceUntilOk(remembered, savedDevice).contains(savedDevice + " ok"));

    // --port holds for one run and leaves the saved choice as it was.
    QProcess overridden;
    startPanel(overridden, config, {"--trace", "--port", givenDevice});
    const QStringList lines = traceUntilOk(overridden, givenDevice);
    QVERIFY(lines.contains(givenDevice + " ok"));
    QVERIFY(!lines.join('\n').contains(savedDevice));
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("port")).toString(),
             savedDevice);
}

void tst_Startup::listAtStart_data() {
    QTest::addColumn<bool>("named");
    QTest::newRow("--list FILE") << true;
    // As Explorer starts the panel on a list file.
    QTest::newRow("FILE alone") << false;
}

void tst_Startup::listAtStart() {
    QFETCH(bool, named);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    const QString device = dir.filePath(QStringLiteral("plc"));
    QVERIFY(plc.linkAt(device.toStdString()));
    const QString list = dir.filePath(QStringLiteral("oven.json"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "lampbench-list", "version": 1, "rows": [{"device": "D100"}]})");
    file.close();
    QProcess panel;
    startPanel(panel, dir.filePath(QStringLiteral("config")),
               named ? QStringList{"--port", device, "--trace", "--list", list}
                     : QStringList{"--port", device, "--trace", list});
    // The monitor is open on the list: the poll reads D100's two bytes at 10C8.
    const QString readD100 = device + QStringLiteral(" > 02 30 31 30 43 38 30 32 03");
    const QStringList lines = traceUntilOk(panel, device, readD100);
    QVERIFY2(lines.last().startsWith(readD100), qPrintable(lines.join('\n')));
}

void tst_Startup::logAtStart_data() {
    QTest::addColumn<QStringList>("split"); // the options after --log PATH
    QTest::addColumn<QString>("file");      // the log's file name, a pattern: "" is PATH itself
    QTest::newRow("one file") << QStringList() << QString();
    QTest::newRow("hourly") << QStringList{"--split", "hourly"}
                            << QStringLiteral("oven-*T[0-9][0-9].csv");
}

void tst_Startup::logAtStart() {
    // Recording from the start, with nobody at the panel: the monitor opens on the list and
    // its log starts at once.
    QFETCH(QStringList, split);
    QFETCH(QString, file);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, 0x10C8, "D204");
    const QString device = dir.filePath(QStringLiteral("plc"));
    QVERIFY(plc.linkAt(device.toStdString()));
    const QString list = dir.filePath(QStringLiteral("oven.json"));
    QFile rows(list);
    QVERIFY(rows.open(QIODevice::WriteOnly));
    rows.write(R"({"format": "lampbench-list", "version": 1, "rows": [{"device": "D100"}]})");
    rows.close();
    const QString log = dir.filePath(QStringLiteral("oven.csv"));
    QProcess panel;
    startPanel(panel, dir.filePath(QStringLiteral("config")),
               QStringList{"--port", device, "--list", list, "--log", log} + split);
    // The hour's file, whichever hour it was when the panel started.
    QString written = log;
    const auto firstRow = [&] {
        if (!file.isEmpty()) {
            const QStringList found = QDir(dir.path()).entryList({file}, QDir::Files);
            written = found.isEmpty() ? QString() : dir.filePath(found.first());
        }
        QFile csv(written);
        return !written.isEmpty() && csv.open(QIODevice::ReadOnly)
                   ? csv.readAll().split('\n').value(1)
                   : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!firstRow().isEmpty() || panel.state() == QProcess::NotRunning, 30000);
    panel.kill();
    panel.waitForFinished(10000);
    QFile csv(written);
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(written));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines[0], QByteArray("time,D100 int16\r"));
    QVERIFY2(lines[1].endsWith(",1234\r"), lines[1].constData());
}

void tst_Startup::logOfAListNotOpened() {
    // A list that is not there: no log is started, and the panel says why without waiting
    // for somebody to answer a box.
    QTemporaryDir dir;
    simulator::VirtualController plc;
    const QString device = dir.filePath(QStringLiteral("plc"));
    QVERIFY(plc.linkAt(device.toStdString()));
    const QString list = dir.filePath(QStringLiteral("missing.json"));
    const QString log = dir.filePath(QStringLiteral("oven.csv"));
    QProcess panel;
    startPanel(panel, dir.filePath(QStringLiteral("config")),
               QStringList{"--port", device, "--list", list, "--log", log});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += panel.readAllStandardError(),
         said.contains("not started") || panel.state() == QProcess::NotRunning),
        30000);
    QVERIFY2(said.contains(list.toUtf8()), said.constData());
    QVERIFY2(said.contains("--log " + log.toUtf8() + " not started"), said.constData());
    QCOMPARE(panel.state(), QProcess::Running); // the box is up, the panel goes on
    const qint64 pid = panel.processId();
    panel.kill();
    panel.waitForFinished(10000);
    removeLockLeftBy(pid, device);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("oven*")}, QDir::Files).isEmpty());
}

void tst_Startup::trendAtStart() {
    // A log given at start opens in a trend; one that is no log says why where it is read,
    // with the panel going on, as a list not opened does.
    QTemporaryDir dir;
    simulator::VirtualController plc;
    const QString device = dir.filePath(QStringLiteral("plc"));
    QVERIFY(plc.linkAt(device.toStdString()));
    const QString log = dir.filePath(QStringLiteral("oven.csv"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("time,D100 int16\r\n2027-01-04T08:00:00.000+00:00,1234\r\n");
    file.close();
    const QString notALog = dir.filePath(QStringLiteral("rows.csv"));
    QFile rows(notALog);
    QVERIFY(rows.open(QIODevice::WriteOnly));
    rows.write("D100,D101\r\n");
    rows.close();
    QProcess panel;
    startPanel(panel, dir.filePath(QStringLiteral("config")),
               QStringList{"--port", device, "--trace", "--trend", log, notALog});
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += panel.readAllStandardError(),
                              said.contains("not opened") || panel.state() == QProcess::NotRunning),
                             30000);
    QVERIFY2(said.contains("--trend not opened: " + notALog.toUtf8() + ": "), said.constData());
    QCOMPARE(panel.state(), QProcess::Running);
    const qint64 pid = panel.processId();
    panel.kill();
    panel.waitForFinished(10000);
    removeLockLeftBy(pid, device);
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
