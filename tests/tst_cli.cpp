// SPDX-License-Identifier: MIT
#include "link/MessageTexts.h"
#include "simulator/VirtualController.h"
#include "tests/support/CliRun.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SuiteLink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>

// lampbench-cli as scripts run it: the built program against the virtual controller on a
// pty, checked by its output, its exit status and the controller's memory.
class tst_Cli : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void refused_data();
    void refused();
    void failures_data();
    void failures();
    void addressesBeginningWithALetter_data();
    void addressesBeginningWithALetter();
    void watchPrintsChanges_data();
    void watchPrintsChanges();
    void watchReportsALostLineOnce();
    void watchTakesNoLateAnswer_data();
    void watchTakesNoLateAnswer();
    void watchAfterAStall();
    void watchReportsARefusalOnce();
    void watchWordsInFewFrames();
    void watchRounds_data();
    void watchRounds();
    void watchList_data();
    void watchList();
    void words_data();
    void words();
    void probe_data();
    void probe();
    void tcpTransportOnlyForTcpPorts();
};

Q_DECLARE_METATYPE(simulator::Fault)

namespace {

// A line as a test expects it, as a pattern: <T> stands for a whole time stamp with its zone,
// <TIME> for the time of day, <MS> for milliseconds.
QRegularExpression pattern(const QString& text) {
    QString escaped = QRegularExpression::escape(text);
    escaped.replace(QLatin1String("\\<T\\>"),
                    QLatin1String(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)"));
    escaped.replace(QLatin1String("\\<TIME\\>"), QLatin1String(R"(\d\d:\d\d:\d\d\.\d{3})"));
    escaped.replace(QLatin1String("\\<MS\\>"), QLatin1String(R"(\d+(\.\d)?)"));
    return QRegularExpression(QLatin1Char('^') + escaped + QLatin1Char('$'));
}

CliRun runCli(const QStringList& arguments) {
    return runProgram(QStringLiteral(LAMPBENCH_CLI), arguments);
}

// The controller with the bytes the rows speak of: Y0-Y7 A5, Y10-Y17 0F, X0-X7 3C; on a
// path of its own in the suite's folder.
struct Controller {
    Controller() {
        linkInSuiteFolder(plc);
        plc.setByte(0xA0, 0xA5);
        plc.setByte(0xA1, 0x0F);
        plc.setByte(0x80, 0x3C);
    }
    QString device() const { return QString::fromStdString(plc.devicePath()); }
    simulator::VirtualController plc;
};

// Reads lines of `process` until one holds `text`; false when none comes in a long while.
// The messages among `lines` of standard error, after their time stamp, which has the
// form of a result's; a message without one fails the test.
QStringList reports(const QStringList& lines) {
    static const QRegularExpression stamped(
        QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} lampbench-cli: (.*)$"));
    QStringList texts;
    for (const QString& line : lines.filter(QStringLiteral("lampbench-cli: "))) {
        const auto match = stamped.match(line);
        if (!match.hasMatch()) {
            qWarning("no time stamp: %s", qPrintable(line));
            return {QStringLiteral("(no time stamp) ") + line};
        }
        texts << match.captured(1);
    }
    return texts;
}

bool lineWith(QProcess& process, const QString& text, QStringList* seen = nullptr) {
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            if (seen) {
                *seen << line;
            }
            if (line.contains(text)) {
                return true;
            }
        }
        process.waitForReadyRead(500);
    }
    return false;
}

} // namespace

void tst_Cli::commands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("byte"); // a byte to look at afterwards
    QTest::addColumn<int>("value");
    QTest::newRow("read a device") << QStringList{"read", "Y0"} << "Y0-Y7 = A5 (10100101)\n"
                                   << 0xA0 << 0xA5;
    QTest::newRow("read names the byte of a device inside it")
        << QStringList{"read", "y5"} << "Y0-Y7 = A5 (10100101)\n"
        << 0xA0 << 0xA5;
    QTest::newRow("read an address") << QStringList{"read", "0080"} << "0080 = 3C (00111100)\n"
                                     << 0x80 << 0x3C;
    QTest::newRow("read two bytes")
        << QStringList{"read", "Y0", "2"} << "Y0-Y7 = A5 (10100101)\nY10-Y17 = 0F (00001111)\n"
        << 0xA0 << 0xA5;
    QTest::newRow("read as JSON")
        << QStringList{"--json", "read", "X0"}
        << "{\"address\":\"0080\",\"bits\":\"00111100\",\"device\":\"X0-X7\",\"hex\":\"3C\","
           "\"value\":60}\n"
        << 0x80 << 0x3C;
    QTest::newRow("write decimal") << QStringList{"write", "Y0-Y7", "255"} << "ok\n"
                                   << 0xA0 << 0xFF;
    QTest::newRow("write hex") << QStringList{"write", "00A1", "0x5a"} << "ok\n" << 0xA1 << 0x5A;
    QTest::newRow("write as JSON")
        << QStringList{"write", "y0-y7", "0", "--json"}
        << "{\"address\":\"00A0\",\"command\":\"write\",\"device\":\"Y0-Y7\",\"result\":\"ok\"}\n"
        << 0xA0 << 0x00;
    QTest::newRow("force on") << QStringList{"on", "Y1"} << "ok\n" << 0xA0 << 0xA7;
    QTest::newRow("force off") << QStringList{"off", "Y7"} << "ok\n" << 0xA0 << 0x25;
    QTest::newRow("force a relay") << QStringList{"on", "M9"} << "ok\n" << 0x101 << 0x02;
    // The controller in RUN, past its first scan: M8000 and M8003 on.
    QTest::newRow("read the special relays")
        << QStringList{"read", "M8000"} << "M8000-M8007 = 09 (00001001)\n"
        << 0x1E0 << 0x09;
    QTest::newRow("force a special relay") << QStringList{"on", "M8034"} << "ok\n" << 0x1E4 << 0x04;
    // The scan times, 18 and 22 (0.1 ms), have bits 1 and 4 set and bit 0 clear.
    QTest::newRow("read a bit of a word") << QStringList{"read", "D8010.1"} << "D8010.1 = 1\n"
                                          << 0xA0 << 0xA5;
    QTest::newRow("a range of registers")
        << QStringList{"--type", "hex", "read", "D100-D101"} << "D100 = 0x0000\nD101 = 0x0000\n"
        << 0xA0 << 0xA5;
    QTest::newRow("a range of relays, not a byte")
        << QStringList{"read", "M0-M1"} << "M0 = 0\nM1 = 0\n"
        << 0xA0 << 0xA5;
    QTest::newRow("a bit of a word as JSON")
        << QStringList{"--json", "read", "d8010.0"}
        << "{\"device\":\"D8010.0\",\"type\":\"bit\",\"value\":false}\n"
        << 0xA0 << 0xA5;
}

void tst_Cli::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(int, byte);
    QFETCH(int, value);
    Controller controller;
    const CliRun run = runCli(QStringList{"--port", controller.device()} + arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, out);
    QCOMPARE(int(controller.plc.byte(std::size_t(byte))), value);
}

void tst_Cli::refused_data() {
    QTest::addColumn<QStringList>("arguments"); // after --port DEVICE
    QTest::addColumn<QString>("names");         // what the message must name
    QTest::newRow("X8 is no device") << QStringList{"read", "X8"} << "'X8'";
    QTest::newRow("D9000 is no device") << QStringList{"read", "D9000"} << "'D9000'";
    QTest::newRow("D8600 is no device") << QStringList{"read", "D8600"} << "'D8600'";
    QTest::newRow("T256 is no timer") << QStringList{"read", "T256"} << "'T256'";
    QTest::newRow("70000 is no int16") << QStringList{"write", "D100", "70000"} << "'70000'";
    QTest::newRow("C200 is no int16") << QStringList{"--type", "int16", "read", "C200"} << "'C200'";
    QTest::newRow("a float that is not a number")
        << QStringList{"--type", "float", "write", "D0", "1.5x"} << "'1.5x'";
    QTest::newRow("a run past the registers' range")
        << QStringList{"read", "D510", "4"} << "'D510'";
    QTest::newRow("empty name") << QStringList{"write", "", "1"} << "''";
    // A byte write named by one of its bits would set its seven neighbours.
    QTest::newRow("a byte written by one of its bits")
        << QStringList{"write", "Y3", "1"}
        << "Y3 is one output: `on Y3` or `off Y3`; `write Y0-Y7 VALUE` or `write 00A0 VALUE` "
           "writes the byte";
    QTest::newRow("a relay's byte by one of its relays")
        << QStringList{"write", "M5", "1"}
        << "M5 is one relay: `on M5` or `off M5`; `write M0-M7 VALUE` or `write 0100 VALUE` "
           "writes the byte";
    // Past its kind's range a name lands on another kind's device: S1280 is Y0, T512 M0,
    // M1536 CS0.
    QTest::newRow("S1280 would force Y0")
        << QStringList{"on", "S1280"} << "'S1280' is outside S0-S999";
    QTest::newRow("S1280 would write Y0-Y7")
        << QStringList{"write", "S1280", "255"} << "'S1280' is outside S0-S999";
    QTest::newRow("T512 would force M0")
        << QStringList{"on", "T512"} << "'T512' is outside TS0-TS255";
    QTest::newRow("M1536 would force CS0")
        << QStringList{"off", "M1536"} << "'M1536' is outside M0-M1535";
    // Written as a device, a name is that device even where it reads as an address too.
    QTest::newRow("C300 is no counter, nor byte C300")
        << QStringList{"write", "C300", "10"} << "'C300' is outside C0-C255";
    QTest::newRow("C256 is no counter")
        << QStringList{"read", "C256"} << "'C256' is outside C0-C255";
    QTest::newRow("a run of bytes past the outputs")
        << QStringList{"read", "Y370", "2"} << "'Y370' and 2 bytes run past Y377";
    QTest::newRow("a run of bytes past the last address")
        << QStringList{"read", "FFFF", "2"} << "'FFFF' and 2 bytes run past the memory";
    QTest::newRow("T255 as int32 would take C0")
        << QStringList{"--type", "int32", "write", "T255", "1"} << "'T255'";
    QTest::newRow("no bit device") << QStringList{"on", "Q3"} << "'Q3'";
    QTest::newRow("a bit of a word is not written")
        << QStringList{"write", "D100.3", "1"} << "would read and write the whole word";
    QTest::newRow("a bit of a word is not forced")
        << QStringList{"on", "D100.3"} << "D100.3 is read only";
    QTest::newRow("no force reaches M8256") << QStringList{"off", "M8300"} << "M8300 is read only";
    QTest::newRow("M7999 is no relay")
        << QStringList{"read", "M7999"} << "'M7999' is outside M0-M1535, M8000-M8511";
    QTest::newRow("a bit of a word is read alone")
        << QStringList{"read", "D100.3", "2"} << "'D100.3' is one bit of a word";
    QTest::newRow("a range is written one device at a time")
        << QStringList{"write", "D100-D101", "1"} << "'D100-D101' names 2 devices";
    QTest::newRow("a range past its kind")
        << QStringList{"read", "D8510-D8520"} << "'D8520' is outside D0-D8511";
    QTest::newRow("a run past the special relays")
        << QStringList{"read", "M8504", "2"} << "run past M8511";
    QTest::newRow("watch an unknown name") << QStringList{"watch", "Y0", "Z9"} << "'Z9'";
    QTest::newRow("an interval too short")
        << QStringList{"--interval", "5", "watch"} << "--interval '5' is not from 10 to 3600000";
    QTest::newRow("an interval that is no number")
        << QStringList{"--interval", "1s", "watch"} << "--interval '1s'";
    QTest::newRow("no rounds") << QStringList{"--count", "0", "watch"} << "--count '0'";
    QTest::newRow("csv and json at once")
        << QStringList{"--csv", "--json", "watch"} << "--csv and --json exclude each other";
    QTest::newRow("csv for a read") << QStringList{"--csv", "read", "Y0"}
                                    << "--interval, --count, --csv and --list are for watch";
    QTest::newRow("a list and names") << QStringList{"watch", "--list", "rows.json", "D100"}
                                      << "--list gives the devices and their types";
    QTest::newRow("a list and a type") << QStringList{"--type", "float", "watch", "--list", "x"}
                                       << "--list gives the devices and their types";
    QTest::newRow("a list not there")
        << QStringList{"watch", "--list", "/nonexistent/rows.json"} << "/nonexistent/rows.json: ";
    QTest::newRow("value above a byte") << QStringList{"write", "Y0-Y7", "256"} << "'256'";
    QTest::newRow("negative value") << QStringList{"write", "Y0-Y7", "-1"} << "'-1'";
    QTest::newRow("negative count, named whole") << QStringList{"read", "Y0", "-1"} << "'-1'";
    QTest::newRow("control characters shown escaped")
        << QStringList{"read", "Y\n0\x1b[31m"} << "'Y\\n0\\x1b[31m'";
    QTest::newRow("hex value above a byte") << QStringList{"write", "Y0-Y7", "0x100"} << "'0x100'";
    QTest::newRow("value not a number") << QStringList{"write", "Y0-Y7", "ten"} << "'ten'";
    QTest::newRow("count 0") << QStringList{"read", "Y0", "0"} << "'0'";
    QTest::newRow("count beyond a frame") << QStringList{"read", "Y0", "65"} << "'65'";
    QTest::newRow("unknown command") << QStringList{"toggle", "Y0"} << "'toggle'";
    QTest::newRow("unknown option") << QStringList{"--speed", "19200", "read", "Y0"} << "'--speed'";
    QTest::newRow("unknown short options, named whole")
        << QStringList{"read", "Y0", "-xyz"} << "'-xyz'";
    QTest::newRow("no command") << QStringList() << "no command";
    QTest::newRow("tcp without a port")
        << QStringList{"--port", "tcp:plc-gateway", "read", "Y0"} << "'tcp:plc-gateway'";
    QTest::newRow("tcp port 0") << QStringList{"--port", "tcp:127.0.0.1:0", "read", "Y0"}
                                << "'tcp:127.0.0.1:0'";
    QTest::newRow("tcp port too large")
        << QStringList{"--port", "tcp:127.0.0.1:70000", "read", "Y0"} << "'tcp:127.0.0.1:70000'";
    QTest::newRow("tcp IPv6 without brackets")
        << QStringList{"--port", "tcp:::1:4000", "read", "Y0"} << "'tcp:::1:4000'";
}

void tst_Cli::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);
    Controller controller;
    // The refusals' English prose (Chinese is the default).
    const CliRun run =
        runCli(QStringList{"--lang", "en", "--port", controller.device()} + arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.err.contains(names), qPrintable(run.err));
    // Nothing reached the controller.
    QCOMPARE(controller.plc.takeReceived(), std::string());
    QCOMPARE(int(controller.plc.byte(0xA0)), 0xA5);
}

void tst_Cli::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("read times out")
        << QStringList{"read", "Y0"} << simulator::Fault::Silence << QString(kMsgReadTimeout);
    QTest::newRow("read garbled") << QStringList{"read", "Y0"} << simulator::Fault::BadChecksum
                                  << QString(kMsgReadChecksum);
    QTest::newRow("read without hex data")
        << QStringList{"read", "Y0"} << simulator::Fault::NonHexData
        << "控制器的应答中没有有效数据";
    QTest::newRow("write refused")
        << QStringList{"write", "Y0-Y7", "1"} << simulator::Fault::Nak << QString(kMsgRefused);
    QTest::newRow("force times out")
        << QStringList{"on", "Y1"} << simulator::Fault::Silence << QString(kMsgSetTimeout);
    // Only an ACK as the first character of the answer acknowledges a command (this one is
    // carried out all the same, on a byte the rows do not look at).
    QTest::newRow("force answered by noise")
        << QStringList{"on", "M9"} << simulator::Fault::Noise << QString(kMsgBadAnswer);
    QTest::newRow("write answered by a stream")
        << QStringList{"write", "Y0-Y7", "255"} << simulator::Fault::Stream
        << QString(kMsgBadAnswer);
    // A read of ours reports a refusal at once, not as a time-out.
    QTest::newRow("read of two bytes refused")
        << QStringList{"read", "Y0", "2"} << simulator::Fault::Nak << QString(kMsgRefused);
    // The virtual controller is an FX2N: M8256 on are not there.
    QTest::newRow("an extended special relay on an FX2N")
        << QStringList{"read", "M8300"} << simulator::Fault::None
        << "PLC 拒绝了 M8296-M8303 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！";
    QTest::newRow("no such port") << QStringList{"--port", "/nonexistent/ttyUSB9", "read", "Y0"}
                                  << simulator::Fault::None
                                  << "无法打开串口 /nonexistent/ttyUSB9：设备不存在！";
}

void tst_Cli::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(simulator::Fault, fault);
    QFETCH(QString, message);
    Controller controller;
    controller.plc.injectFault(fault);
    const CliRun run = runCli(QStringList{"--port", controller.device()} + arguments);
    QCOMPARE(run.status, 1);
    // A failed command prints no result.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("lampbench-cli: ") + message + QLatin1Char('\n'));
    QCOMPARE(int(controller.plc.byte(0xA0)), 0xA5);
}

void tst_Cli::addressesBeginningWithALetter_data() {
    // Every 4-hex-digit address goes out, whatever its first digit; one that is also a
    // device's name is that device.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("payload"); // of the frame that reaches the controller
    QTest::newRow("the last two") << QStringList{"read", "FFFE", "2"} << QByteArray("0FFFE02");
    QTest::newRow("in lowercase") << QStringList{"read", "a000"} << QByteArray("0A00001");
    QTest::newRow("written") << QStringList{"write", "BEEF", "1"} << QByteArray("1BEEF0101");
    QTest::newRow("a D and hex digits") << QStringList{"read", "D0A0"} << QByteArray("0D0A001");
    QTest::newRow("C100 is a counter") << QStringList{"read", "C100"} << QByteArray("00AC802");
    QTest::newRow("D100 is a register") << QStringList{"read", "D100"} << QByteArray("010C802");
}

void tst_Cli::addressesBeginningWithALetter() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, payload);
    Controller controller;
    const CliRun run = runCli(QStringList{"--port", controller.device()} + arguments);
    // The controller has no memory there and refuses it; a device's read is answered.
    QVERIFY2(run.status == 0 || run.status == 1, qPrintable(run.err));
    const QByteArray received = QByteArray::fromStdString(controller.plc.takeReceived());
    QVERIFY2(received.contains(payload), received.constData());
}

void tst_Cli::watchPrintsChanges_data() {
    QTest::addColumn<int>("stop");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void tst_Cli::watchPrintsChanges() {
    QFETCH(int, stop);
    Controller controller;
    QProcess watch;
    watch.start(QStringLiteral(LAMPBENCH_CLI), {"--port", controller.device(), "watch"});
    QStringList seen;
    // First both bytes, then only what changes.
    QVERIFY(lineWith(watch, QStringLiteral("Y0-Y7 = A5 (10100101)"), &seen));
    QVERIFY(lineWith(watch, QStringLiteral("X0-X7 = 3C (00111100)"), &seen));
    controller.plc.setByte(0x80, 0x3D);
    QVERIFY(lineWith(watch, QStringLiteral("X0-X7 = 3D (00111101)"), &seen));
    QCOMPARE(seen.size(), 3);

    ::kill(pid_t(watch.processId()), stop);
    QVERIFY(watch.waitForFinished(20000));
    QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(watch.exitCode(), 0);
    QCOMPARE(watch.readAllStandardOutput(), QByteArray());
}

void tst_Cli::watchWordsInFewFrames() {
    Controller controller;
    controller.plc.poke(false, 0x10C8, "D2040500"); // D100 = 1234, D101 = 5
    controller.plc.poke(false, 0x0C00, "A0860100"); // C200 = 100000
    QProcess watch;
    watch.start(QStringLiteral(LAMPBENCH_CLI),
                {"--port", controller.device(), "watch", "D100", "C200", "D101", "Y0"});
    QStringList seen;
    QVERIFY(lineWith(watch, QStringLiteral("Y0-Y7 = A5 (10100101)"), &seen));
    for (QString& line : seen) {
        line = line.section(QLatin1Char(' '), 1); // after the time
    }
    QCOMPARE(seen, (QStringList{"D100 = 1234 (0x04D2)", "C200 = 100000 (0x000186A0)",
                                "D101 = 5 (0x0005)", "Y0-Y7 = A5 (10100101)"}));
    // A round is three frames, in address order: Y0-Y7, C200, and D100 with D101.
    QVERIFY(QByteArray::fromStdString(controller.plc.takeReceived())
                .toHex(' ')
                .toUpper()
                .startsWith("02 30 30 30 41 30 30 31 03 36 35 02 30 30 43 30 30 30 34 03 36 41 "
                            "02 30 31 30 43 38 30 34 03 37 33"));
    controller.plc.poke(false, 0x10CA, "0600");
    seen.clear();
    QVERIFY(lineWith(watch, QStringLiteral("D101 = 6"), &seen));
    QCOMPARE(seen.size(), 1);
    ::kill(pid_t(watch.processId()), SIGINT);
    QVERIFY(watch.waitForFinished(20000));
}

void tst_Cli::watchRounds_data() {
    QTest::addColumn<QStringList>("arguments"); // after --port DEVICE
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<int>("faultyFrames"); // the first frames the fault spoils
    // The lines on standard output, and the counts at the end of standard error; <T> is a
    // whole time stamp with its zone, <MS> milliseconds.
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("counts");

    using simulator::Fault;
    const QString good = QStringLiteral("(0.0% failed); mean <MS> ms, longest <MS> ms; no failure");
    QTest::newRow("csv rounds")
        << QStringList{"--csv", "--count", "3",    "--interval", "50",
                       "watch", "Y0",      "D100", "D0:float"}
        << Fault::None << 0
        << QStringList{"time,Y0-Y7 byte,D100 int16,D0 float", "<T>,165,1234,1.5",
                       "<T>,165,1234,1.5", "<T>,165,1234,1.5"}
        << "lampbench-cli: 9 exchanges: 9 good, 0 time-outs, 0 NAK, 0 checksum errors, 0 bad "
           "answers, 0 port failures " +
               good;
    // A silent line leaves the cells empty, never the last values.
    QTest::newRow("csv of a silent line")
        << QStringList{"--csv", "--count", "2", "--interval", "50", "watch", "Y0", "D100"}
        << Fault::Silence << 2 << QStringList{"time,Y0-Y7 byte,D100 int16", "<T>,,", "<T>,165,1234"}
        << "lampbench-cli: 4 exchanges: 2 good, 2 time-outs, 0 NAK, 0 checksum errors, 0 bad "
           "answers, 0 port failures (50.0% failed); mean <MS> ms, longest <MS> ms; last "
           "failure <T> time-out";
    QTest::newRow("csv with a wrong checksum")
        << QStringList{"--csv", "--count", "1", "watch", "Y0", "D100"} << Fault::BadChecksum << 1
        << QStringList{"time,Y0-Y7 byte,D100 int16", "<T>,,1234"}
        << "lampbench-cli: 2 exchanges: 1 good, 0 time-outs, 0 NAK, 1 checksum error, 0 bad "
           "answers, 0 port failures (50.0% failed); mean <MS> ms, longest <MS> ms; last "
           "failure <T> checksum error";
    QTest::newRow("json with the whole time")
        << QStringList{"--json", "--count", "2", "--interval", "50", "watch", "D100"} << Fault::None
        << 0
        << QStringList{R"({"device":"D100","hex":"04D2","time":"<T>","type":"int16","value":1234})"}
        << R"({"badAnswers":0,"checksumErrors":0,"exchanges":2,"good":2,"lastFailure":null,)"
           R"("longestMs":<MS>,"meanMs":<MS>,"nak":0,"portFailures":0,"timeOuts":0})";
    QTest::newRow("text rounds")
        << QStringList{"--count", "2", "--interval", "50", "watch", "Y0"} << Fault::None << 0
        << QStringList{"<TIME> Y0-Y7 = A5 (10100101)"}
        << "lampbench-cli: 2 exchanges: 2 good, 0 time-outs, 0 NAK, 0 checksum errors, 0 bad "
           "answers, 0 port failures " +
               good;
}

void tst_Cli::watchRounds() {
    QFETCH(QStringList, arguments);
    QFETCH(simulator::Fault, fault);
    QFETCH(int, faultyFrames);
    QFETCH(QStringList, out);
    QFETCH(QString, counts);

    Controller controller;
    controller.plc.poke(false, 0x10C8, "D204");     // D100 = 1234
    controller.plc.poke(false, 0x1000, "0000C03F"); // D0 = 1.5 as a float
    controller.plc.injectFault(fault, faultyFrames);
    const CliRun run = runCli(QStringList{"--port", controller.device()} + arguments);
    QCOMPARE(run.status, 0);

    const QStringList lines = run.out.split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), out.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // CSV rows end in CRLF, as spreadsheets read them.
        if (arguments.contains(QStringLiteral("--csv"))) {
            QVERIFY2(line.endsWith(QLatin1Char('\r')), qPrintable(line));
            line.chop(1);
        }
        QVERIFY2(pattern(out[i]).match(line).hasMatch(), qPrintable(line));
    }
    // The counts come last, on standard error, so that standard output stays the data.
    const QString last = run.err.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(pattern(counts).match(last).hasMatch(), qPrintable(run.err));
}

void tst_Cli::watchList_data() {
    QTest::addColumn<QString>("format");  // text, json or csv
    QTest::addColumn<QStringList>("out"); // <T> a whole time stamp, <TIME> the time of day
    QTest::addColumn<QString>("event");   // the limit's crossing, on standard error
    const QString above = QStringLiteral("D100 Oven 123.4 °C above the high limit 100.0 °C");
    QTest::newRow("text") << "text"
                          << QStringList{"<TIME> D100 Oven = 123.4 °C (1234)",
                                         "<TIME> Y2 = 运行 (1)", "<TIME> Y3 Pump = 0",
                                         "<TIME> D0 温度 = 1.5 (0x3FC00000)"}
                          << "<TIME> lampbench-cli: " + above;
    QTest::newRow("json")
        << "json"
        << QStringList{R"({"device":"D100","label":"Oven","raw":1234,"time":"<T>","type":"int16","unit":"°C","value":123.4})",
                       R"({"device":"Y2","text":"运行","time":"<T>","type":"bit","value":true})",
                       R"({"device":"Y3","label":"Pump","time":"<T>","type":"bit","value":false})",
                       R"({"device":"D0","hex":"3FC00000","label":"温度","time":"<T>","type":"float","value":1.5})"}
        << "<T> lampbench-cli: " + above;
    QTest::newRow("csv")
        << "csv"
        << QStringList{"time,D100 int16 Oven [°C],Y2 bit,Y3 bit Pump,D0 float 温度",
                       "<T>,123.4,1,0,1.5", "<T>,123.4,1,0,1.5"}
        << "<T> lampbench-cli: " + above;
}

void tst_Cli::watchList() {
    QFETCH(QString, format);
    QFETCH(QStringList, out);
    QFETCH(QString, event);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("rows.json"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "lampbench-list", "version": 1, "rows": [
        {"device": "D100", "label": "Oven", "unit": "°C", "gain": 0.1, "decimals": 1, "high": 100},
        {"device": "Y2", "on": "运行"}, {"device": "Y3", "label": "Pump"},
        {"device": "D0", "type": "float", "label": "温度"}]})");
    file.close();
    Controller controller;
    controller.plc.poke(false, 0x10C8, "D204");     // D100 = 1234
    controller.plc.poke(false, 0x1000, "0000C03F"); // D0 = 1.5 as a float
    QStringList arguments{"--lang",  "en", "--port",     controller.device(),
                          "--count", "2",  "--interval", "50"};
    if (format != QLatin1String("text")) {
        arguments << "--" + format;
    }
    const CliRun run = runCli(arguments + QStringList{"watch", "--list", list});
    QCOMPARE(run.status, 0);
    const QStringList lines =
        run.out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), out.size());
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(pattern(out[i]).match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }
    // Above its limit from the first reading on: told once, not each round.
    const QStringList err = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(err.size(), 2);
    QVERIFY2(pattern(event).match(err[0]).hasMatch(), qPrintable(run.err));
}

void tst_Cli::watchReportsALostLineOnce() {
    QTemporaryDir dir;
    Controller controller;
    const QString link = dir.filePath(QStringLiteral("ttyUSB0"));
    QVERIFY(controller.plc.linkAt(link.toStdString()));
    QProcess watch;
    watch.setReadChannel(QProcess::StandardError);
    watch.start(QStringLiteral(LAMPBENCH_CLI), {"--port", link, "--trace", "watch", "Y0"});
    QVERIFY(lineWith(watch, link + QStringLiteral(" ok")));

    // The cable is pulled: the trace shows poll after poll fail, the report comes once.
    const QString away = link + QStringLiteral(".away");
    QVERIFY(QFile::rename(link, away));
    QStringList seen;
    for (int poll = 0; poll < 3; ++poll) {
        QVERIFY(lineWith(watch, QStringLiteral("open failure"), &seen));
    }
    QCOMPARE(reports(seen), QStringList{"无法打开串口 " + link + "：设备不存在！"});

    // Plugged back in: told once, and the byte is shown again.
    QVERIFY(QFile::rename(away, link));
    seen.clear();
    QVERIFY(lineWith(watch, link + QStringLiteral(" ok"), &seen));
    QVERIFY(lineWith(watch, QStringLiteral("秒后恢复"), &seen));
    QCOMPARE(reports(seen).size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^线路在 [0-9]+ 秒后恢复$"))
                 .match(reports(seen).first())
                 .hasMatch(),
             qPrintable(reports(seen).first()));
    watch.setReadChannel(QProcess::StandardOutput);
    QVERIFY(lineWith(watch, QStringLiteral("Y0-Y7 = A5")));
    watch.setReadChannel(QProcess::StandardError);
    ::kill(pid_t(watch.processId()), SIGTERM);
    QVERIFY(watch.waitForFinished(20000));
    QCOMPARE(watch.exitCode(), 0);
}

void tst_Cli::watchTakesNoLateAnswer_data() {
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<int>("frames");
    QTest::newRow("two answers after the budget") << simulator::Fault::Late << 2;
    QTest::newRow("three answers after the budget") << simulator::Fault::Late << 3;
    QTest::newRow("four answers after the budget") << simulator::Fault::Late << 4;
    QTest::newRow("two answers paused halfway") << simulator::Fault::Pause << 2;
}

void tst_Cli::watchTakesNoLateAnswer() {
    // X0 and Y0 go in frames of their own; an answer that comes after its exchange gave up
    // must not be shown as the other's.
    QFETCH(simulator::Fault, fault);
    QFETCH(int, frames);
    Controller controller;
    controller.plc.injectFault(fault, frames);
    QProcess watch;
    watch.start(QStringLiteral(LAMPBENCH_CLI),
                {"--port", controller.device(), "watch", "X0", "Y0"});
    const QString x0 = QStringLiteral("X0-X7 = 3C (00111100)");
    const QString y0 = QStringLiteral("Y0-Y7 = A5 (10100101)");
    QStringList seen;
    const auto shown = [&seen](const QString& value) {
        return std::any_of(seen.cbegin(), seen.cend(),
                           [&](const QString& line) { return line.contains(value); });
    };
    const QDeadlineTimer deadline(90000);
    while (!(shown(x0) && shown(y0)) && !deadline.hasExpired()) {
        while (watch.canReadLine()) {
            seen << QString::fromLocal8Bit(watch.readLine()).trimmed();
        }
        watch.waitForReadyRead(500);
    }
    QVERIFY2(shown(x0) && shown(y0), qPrintable(seen.join(QLatin1Char('\n'))));
    // The faulty frames and good ones after them were answered.
    QVERIFY(controller.plc.waitForRequests(std::size_t(frames) + 2, std::chrono::seconds(1)));
    ::kill(pid_t(watch.processId()), SIGTERM);
    QVERIFY(watch.waitForFinished(20000));
    seen += QString::fromLocal8Bit(watch.readAllStandardOutput())
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // No value is another's.
    for (const QString& line : seen) {
        QVERIFY2(line.contains(x0) || line.contains(y0), qPrintable(line));
    }
    // Each failed exchange was told.
    const QString err = QString::fromLocal8Bit(watch.readAllStandardError());
    QVERIFY2(err.contains(QString(kMsgReadTimeout)), qPrintable(err));
}

void tst_Cli::watchAfterAStall() {
    // A controller that stalls (SIGSTOP) while frames keep coming, then goes on (SIGCONT),
    // answers every frame it had queued, one after another: none of those answers is shown
    // as another device's.
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM), {"--memory", "0080=3C", "--memory", "00A0=A5"});
    QVERIFY(sim.waitForReadyRead(10000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QProcess watch;
    watch.start(QStringLiteral(LAMPBENCH_CLI), {"--port", device, "--trace", "watch", "X0", "Y0"});
    const QString x0 = QStringLiteral("X0-X7 = 3C (00111100)");
    const QString y0 = QStringLiteral("Y0-Y7 = A5 (10100101)");
    QStringList seen;
    QVERIFY(lineWith(watch, y0, &seen));
    ::kill(pid_t(sim.processId()), SIGSTOP);
    watch.setReadChannel(QProcess::StandardError);
    // A frame timed out; the controller goes on as the next one is on its way.
    QVERIFY(lineWith(watch, QStringLiteral(" time-out")));
    QVERIFY(lineWith(watch, QStringLiteral(" > 02 ")));
    ::kill(pid_t(sim.processId()), SIGCONT);
    QVERIFY(lineWith(watch, QStringLiteral(" ok")));
    watch.setReadChannel(QProcess::StandardOutput);
    const auto shown = [&seen](const QString& value) {
        return std::count_if(seen.cbegin(), seen.cend(),
                             [&](const QString& line) { return line.contains(value); });
    };
    // Both shown again after the failures.
    const QDeadlineTimer deadline(60000);
    while (!(shown(x0) >= 2 && shown(y0) >= 2) && !deadline.hasExpired()) {
        while (watch.canReadLine()) {
            seen << QString::fromLocal8Bit(watch.readLine()).trimmed();
        }
        watch.waitForReadyRead(500);
    }
    QVERIFY2(shown(x0) >= 2 && shown(y0) >= 2, qPrintable(seen.join(QLatin1Char('\n'))));
    ::kill(pid_t(watch.processId()), SIGTERM);
    QVERIFY(watch.waitForFinished(20000));
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    for (const QString& line : seen) {
        QVERIFY2(line.contains(x0) || line.contains(y0), qPrintable(line));
    }
}

void tst_Cli::watchReportsARefusalOnce() {
    // D1000 exists only on FX3U/FX3G controllers: this one refuses its frame every round,
    // while Y0-Y7 reads well in between.
    Controller controller;
    QProcess watch;
    watch.setReadChannel(QProcess::StandardError);
    watch.start(QStringLiteral(LAMPBENCH_CLI),
                {"--port", controller.device(), "--trace", "watch", "Y0", "D1000"});
    QStringList seen;
    for (int round = 0; round < 4; ++round) {
        QVERIFY(lineWith(watch, QStringLiteral(" NAK"), &seen));
    }
    QCOMPARE(reports(seen),
             QStringList{"PLC 拒绝了 D1000 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！"});
    ::kill(pid_t(watch.processId()), SIGTERM);
    QVERIFY(watch.waitForFinished(20000));
}

void tst_Cli::words_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fx3u");
    QTest::addColumn<QByteArray>("frames"); // on the wire, in hex
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // standard output, or for a failure standard error
    // The controller holds D100 = 1234, D8000 = 200, T5 = 7, C5 = 9, C200 = 100000,
    // D1000 = 4321 and D8300 = -2 (the last two on an fx3u), D0 = 1.5 as a float.
    QTest::newRow("D100") << QStringList{"read", "D100"} << false
                          << QByteArray("02 30 31 30 43 38 30 32 03 37 31") << 0
                          << "D100 = 1234 (0x04D2)\n";
    QTest::newRow("D8000, the special registers")
        << QStringList{"read", "D8000"} << false << QByteArray("02 30 30 45 30 30 30 32 03 36 41")
        << 0 << "D8000 = 200 (0x00C8)\n";
    QTest::newRow("T5, a timer's value")
        << QStringList{"read", "T5"} << false << QByteArray("02 30 30 38 30 41 30 32 03 36 45") << 0
        << "T5 = 7 (0x0007)\n";
    QTest::newRow("C5, a counter's value")
        << QStringList{"read", "C5"} << false << QByteArray("02 30 30 41 30 41 30 32 03 37 37") << 0
        << "C5 = 9 (0x0009)\n";
    QTest::newRow("C200, 32 bits")
        << QStringList{"read", "C200"} << false << QByteArray("02 30 30 43 30 30 30 34 03 36 41")
        << 0 << "C200 = 100000 (0x000186A0)\n";
    QTest::newRow("D1000 on an fx3u")
        << QStringList{"read", "D1000"} << true
        << QByteArray("02 45 30 30 34 37 44 30 30 32 03 45 39") << 0 << "D1000 = 4321 (0x10E1)\n";
    QTest::newRow("D8300 on an fx3u")
        << QStringList{"read", "D8300"} << true
        << QByteArray("02 45 30 30 38 32 35 38 30 32 03 45 31") << 0 << "D8300 = -2 (0xFFFE)\n";
    QTest::newRow("D1000 on an fx2n: refused, and why")
        << QStringList{"read", "D1000"} << false
        << QByteArray("02 45 30 30 34 37 44 30 30 32 03 45 39") << 1
        << "lampbench-cli: PLC 拒绝了 D1000 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！\n";
    QTest::newRow("a float") << QStringList{"--type", "float", "read", "D0"} << false
                             << QByteArray("02 30 31 30 30 30 30 34 03 35 38") << 0
                             << "D0 = 1.5 (0x3FC00000)\n";
    QTest::newRow("as JSON") << QStringList{"--json", "read", "D100"} << false
                             << QByteArray("02 30 31 30 43 38 30 32 03 37 31") << 0
                             << "{\"device\":\"D100\",\"hex\":\"04D2\",\"type\":\"int16\","
                                "\"value\":1234}\n";
    // 40 registers are 80 bytes: two frames, of 64 and 16.
    QTest::newRow("a read past 64 bytes")
        << QStringList{"read", "D0", "40"} << false
        << QByteArray("02 30 31 30 30 30 34 30 03 35 38 02 30 31 30 34 30 31 30 03 35 39") << 0
        << QString();
    QTest::newRow("write -5") << QStringList{"write", "D100", "-5"} << false
                              << QByteArray("02 31 31 30 43 38 30 32 46 42 46 46 03 38 36") << 0
                              << "ok\n";
    // A hex value is written as it is shown: D100 = 0x1234, not 0x04D2.
    QTest::newRow("write hex digits")
        << QStringList{"--type", "hex", "write", "D100", "1234"} << false
        << QByteArray("02 31 31 30 43 38 30 32 33 34 31 32 03 33 43") << 0 << "ok\n";
    QTest::newRow("a float's minus zero, as JSON")
        << QStringList{"--json", "--type", "float", "read", "D2"} << false
        << QByteArray("02 30 31 30 30 34 30 34 03 35 43") << 0
        << "{\"device\":\"D2\",\"hex\":\"80000000\",\"type\":\"float\",\"value\":-0}\n";
    QTest::newRow("write on an fx3u")
        << QStringList{"write", "D1000", "12345"} << true
        << QByteArray("02 45 31 30 34 37 44 30 30 32 33 39 33 30 03 42 39") << 0 << "ok\n";
}

void tst_Cli::words() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, fx3u);
    QFETCH(QByteArray, frames);
    QFETCH(QString, out);
    Controller controller;
    auto& plc = controller.plc;
    plc.setModel(fx3u ? simulator::VirtualController::Model::FX3U
                      : simulator::VirtualController::Model::FX2N);
    plc.poke(false, 0x10C8, "D204");
    plc.poke(false, 0x0E00, "C800");
    plc.poke(false, 0x080A, "0700");
    plc.poke(false, 0x0A0A, "0900");
    plc.poke(false, 0x0C00, "A0860100");
    plc.poke(false, 0x1000, "0000C03F");
    plc.poke(false, 0x1004, "00000080");
    plc.poke(true, 0x47D0, "E110");
    plc.poke(true, 0x8258, "FEFF");
    const CliRun run = runCli(QStringList{"--port", controller.device()} + arguments);
    QTEST(run.status, "status");
    QCOMPARE(QByteArray::fromStdString(plc.takeReceived()).toHex(' ').toUpper(), frames);
    if (!out.isEmpty()) {
        QCOMPARE(run.status == 0 ? run.out : run.err, out);
    } else {
        QCOMPARE(run.out.count(QLatin1Char('\n')), 40);
        QVERIFY2(run.out.startsWith(QLatin1String("D0 = 0 (0x0000)\nD1 = 16320 (0x3FC0)\n")),
                 qPrintable(run.out.left(80)));
    }
    if (arguments.contains(QLatin1String("write"))) {
        const bool d100 = arguments.contains(QLatin1String("D100"));
        const QString value = arguments.last() == QLatin1String("1234") ? QStringLiteral("3412")
                              : d100                                    ? QStringLiteral("FBFF")
                                                                        : QStringLiteral("3930");
        QCOMPARE(
            QString::fromStdString(d100 ? plc.peek(false, 0x10C8, 2) : plc.peek(true, 0x47D0, 2)),
            value);
    }
}

void tst_Cli::probe_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("fx3u");
    QTest::addColumn<QString>("out");
    QTest::newRow("an fx2n at 9600") << 9600 << false << "{\"baud\":9600,\"extended\":false}\n";
    // Some FX3U-compatible controllers leave the factory at 38400.
    QTest::newRow("an fx3u at 38400") << 38400 << true << "{\"baud\":38400,\"extended\":true}\n";
}

void tst_Cli::probe() {
    QFETCH(int, baud);
    QFETCH(bool, fx3u);
    Controller controller;
    controller.plc.setBaud(baud);
    controller.plc.setModel(fx3u ? simulator::VirtualController::Model::FX3U
                                 : simulator::VirtualController::Model::FX2N);
    const CliRun run = runCli({"--port", controller.device(), "--json", "probe"});
    QCOMPARE(run.status, 0);
    QTEST(run.out, "out");
    // Nothing was written: no write frame reached the controller.
    const QByteArray received = QByteArray::fromStdString(controller.plc.takeReceived());
    QVERIFY(!received.contains("\x02"
                               "1"));
    QVERIFY(!received.contains("\x02"
                               "E1"));
}

// The TCP transport is a module of its own, loaded for a tcp: port alone: the program
// reaches a serial device server through it, and, copied where the module is not, still
// works on a serial port and says, for a tcp: port, what it could not load.
void tst_Cli::tcpTransportOnlyForTcpPorts() {
    const QString refused = QStringLiteral("tcp:127.0.0.1:%1").arg(unusedLoopbackPort());
    const CliRun reached = runCli({"--port", refused, "read", "Y0"});
    QCOMPARE(reached.status, 1);
    QCOMPARE(reached.err, "lampbench-cli: 无法连接 " + refused + "：连接被拒绝！\n");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString alone = folder.filePath(QStringLiteral("lampbench-cli"));
    QVERIFY(QFile::copy(QStringLiteral(LAMPBENCH_CLI), alone));
    Controller controller;
    const CliRun serial = runProgram(alone, {"--port", controller.device(), "read", "Y0"});
    QCOMPARE(serial.err, QString());
    QCOMPARE(serial.status, 0);
    QCOMPARE(serial.out, QStringLiteral("Y0-Y7 = A5 (10100101)\n"));
    const CliRun missing = runProgram(alone, {"--port", refused, "read", "Y0"});
    QCOMPARE(missing.status, 1);
    QCOMPARE(missing.out, QString());
    QVERIFY2(missing.err.startsWith("lampbench-cli: 无法连接 " + refused + "："),
             qPrintable(missing.err));
    QVERIFY2(missing.err.contains(QLatin1String("lampbench-tcp.so")), qPrintable(missing.err));
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
