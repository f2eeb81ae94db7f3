// SPDX-License-Identifier: MIT
#include "simulator/Memory.h"
#include "simulator/RequestParser.h"
#include "simulator/Responder.h"
#include "simulator/Scan.h"
#include "simulator/VirtualController.h"
#include "tests/support/SuiteLink.h"

#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

// The virtual controller's side of the protocol, and lampbench-sim as a program that any
// programming-port client can talk to.
class tst_Simulator : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void simProgram();
    void simProgramWordDevices_data();
    void simProgramWordDevices();
    void simProgramRefusesAValuePastItsRow_data();
    void simProgramRefusesAValuePastItsRow();
    void receivedLogIsBounded();
    void scan_data();
    void scan();
    void simProgramRunsOrStops_data();
    void simProgramRunsOrStops();
    void simProgramHelpTellsTheFlags();
};

namespace {

// The whole answer of the controller to `line`, and the memory it leaves.
QByteArray answersTo(const QByteArray& line, simulator::Memory& memory) {
    simulator::RequestParser parser;
    QByteArray replies;
    for (const char c : line) {
        if (const auto request = parser.feed(c)) {
            replies += QByteArray::fromStdString(simulator::answer(*request, memory));
        }
    }
    return replies;
}

QByteArray frame(const QByteArray& body) {
    const std::string payload = body.toStdString() + '\x03';
    return '\x02' + QByteArray::fromStdString(payload + simulator::checksumOf(payload));
}

} // namespace

void tst_Simulator::answers_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("byteA0"); // byte 00A0 afterwards; it starts as 5A
    QTest::addColumn<int>("byteA1"); // byte 00A1 afterwards; it starts as 00

    const QByteArray ack("\x06"), nak("\x15");
    QTest::newRow("read one byte") << frame("000A001")
                                   << QByteArray("\x02"
                                                 "5A\x03"
                                                 "79")
                                   << 0x5A << 0;
    QTest::newRow("read two bytes") << frame("000A002")
                                    << QByteArray("\x02"
                                                  "5A00\x03"
                                                  "D9")
                                    << 0x5A << 0;
    QTest::newRow("write two bytes") << frame("100A0021234") << ack << 0x12 << 0x34;
    QTest::newRow("force Y1 on") << frame("70105") << ack << 0x5A << 0;
    QTest::newRow("force Y1 off") << frame("80105") << ack << 0x58 << 0;
    QTest::newRow("force Y10 on") << frame("70805") << ack << 0x5A << 0x01;
    QTest::newRow("ENQ") << QByteArray("\x05") << ack << 0x5A << 0;
    QTest::newRow("noise before the frame") << "\r\nxx" + frame("70005") << ack << 0x5B << 0;
    QTest::newRow("STX restarts a frame") << "\x02"
                                             "1FF" +
                                                 frame("70005")
                                          << ack << 0x5B << 0;
    QTest::newRow("two frames") << frame("70005") + frame("000A001")
                                << ack + "\x02"
                                         "5B\x03"
                                         "7A"
                                << 0x5B << 0;
    QTest::newRow("bad checksum") << QByteArray("\x02"
                                                "70005\x03"
                                                "FE")
                                  << nak << 0x5A << 0;
    QTest::newRow("lowercase checksum") << QByteArray("\x02"
                                                      "100A001FF\x03"
                                                      "f2")
                                        << nak << 0x5A << 0;
    QTest::newRow("lowercase address") << frame("000a001") << nak << 0x5A << 0;
    QTest::newRow("unknown command") << frame("9000A01") << nak << 0x5A << 0;
    QTest::newRow("empty frame") << frame("") << nak << 0x5A << 0;
    QTest::newRow("read count 0") << frame("000A000") << nak << 0x5A << 0;
    QTest::newRow("read past the base space") << frame("013FF02") << nak << 0x5A << 0;
    QTest::newRow("an extended read on an fx2n") << frame("E00800002") << nak << 0x5A << 0;
    QTest::newRow("read too short") << frame("000A0") << nak << 0x5A << 0;
    QTest::newRow("write missing data") << frame("100A002FF") << nak << 0x5A << 0;
    QTest::newRow("write bad data leaves memory") << frame("100A00212G4") << nak << 0x5A << 0;
    QTest::newRow("force past the image") << frame("70010") << nak << 0x5A << 0;
    QTest::newRow("force too long") << frame("700050") << nak << 0x5A << 0;
    QTest::newRow("frame too long") << "\x02" + QByteArray(200, '1') +
                                           "\x03"
                                           "00"
                                    << nak << 0x5A << 0;
}

void tst_Simulator::answers() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    simulator::Memory memory{};
    memory[0xA0] = 0x5A;
    QCOMPARE(answersTo(line, memory), reply);
    QTEST(int(memory[0xA0]), "byteA0");
    QTEST(int(memory[0xA1]), "byteA1");
}

void tst_Simulator::simProgram() {
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/plc");
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM),
              {"--link", link, "--memory", "00A0=A5", "--line-timing", "on"});
    QVERIFY(sim.waitForStarted());
    // The first line is the device to open; it comes once the controller is listening.
    QVERIFY(sim.waitForReadyRead(10000));
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();
    QCOMPARE(device, link);

    QSerialPort client(device);
    QVERIFY(client.open(QIODevice::ReadWrite));
    client.write(QByteArray::fromHex("02 30 30 30 41 30 30 31 03 36 35"));
    QByteArray reply;
    while (reply.size() < 6 && client.waitForReadyRead(5000)) {
        reply += client.readAll();
    }
    QCOMPARE(reply, QByteArray("\x02"
                               "A5\x03"
                               "79"));
    client.close();

    // Stopped by its PID, it removes its link.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(link));
}

void tst_Simulator::simProgramWordDevices_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // Started with --memory D100=1234 --memory D1000=-2 --model fx3u.
    QTest::newRow("D100 through the base read")
        << QByteArray::fromHex("02 30 31 30 43 38 30 32 03 37 31")
        << QByteArray("\x02"
                      "D204\x03"
                      "DD");
    QTest::newRow("D1000 through the extended read")
        << QByteArray::fromHex("02 45 30 30 34 37 44 30 30 32 03 45 39")
        << QByteArray("\x02"
                      "FEFF\x03"
                      "1A");
    // D100 is the same register in the extended space, at 4000 + 2 * 100.
    QTest::newRow("D100 through the extended read") << QByteArray("\x02"
                                                                  "E0040C802\x03"
                                                                  "E9")
                                                    << QByteArray("\x02"
                                                                  "D204\x03"
                                                                  "DD");
}

void tst_Simulator::simProgramWordDevices() {
    QFETCH(QByteArray, request);
    // On a path of its own, as every controller of the suite.
    static int started = 0;
    const QString link = suiteFolder() + QStringLiteral("/sim%1").arg(++started);
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM),
              {"--link", link, "--memory", "D100=1234", "--memory", "D1000=-2", "--model", "fx3u",
               "--line-timing", "off"});
    QVERIFY(sim.waitForReadyRead(10000));
    QCOMPARE(QString::fromUtf8(sim.readLine()).trimmed(), link);
    QSerialPort client(link);
    QVERIFY(client.open(QIODevice::ReadWrite));
    client.write(request);
    QByteArray reply;
    while (reply.size() < 8 && client.waitForReadyRead(5000)) {
        reply += client.readAll();
    }
    QTEST(reply, "reply");
    client.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void tst_Simulator::simProgramRefusesAValuePastItsRow_data() {
    QTest::addColumn<QString>("memory");
    // A 32-bit value over the last device of a row would set the first of the next.
    QTest::newRow("T255 as int32, with C0") << "T255=65536:int32";
    QTest::newRow("D8255 as float, with D0") << "D8255=1.5:float";
    QTest::newRow("D511 as int32") << "D511=1:int32";
}

void tst_Simulator::simProgramRefusesAValuePastItsRow() {
    QFETCH(QString, memory);
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM), {"--memory", memory, "--line-timing", "off"});
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QVERIFY(sim.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(sim.readAllStandardError()).contains(memory));
}

void tst_Simulator::receivedLogIsBounded() {
    // A controller that runs for days keeps only the latest of what it heard.
    simulator::VirtualController plc;
    QSerialPort client(QString::fromStdString(linkInSuiteFolder(plc)));
    QVERIFY(client.open(QIODevice::ReadWrite));
    const QByteArray noise(int(simulator::VirtualController::kReceivedKept) + 4096, 'Z');
    const QByteArray enq("\x05");
    client.write(noise + enq);
    QByteArray reply;
    while (!reply.contains('\x06') && client.waitForReadyRead(5000)) {
        reply += client.readAll();
    }
    QCOMPARE(reply, QByteArray("\x06"));

    const std::string received = plc.takeReceived();
    QCOMPARE(received.size(), simulator::VirtualController::kReceivedKept);
    QCOMPARE(received.back(), '\x05');
    QCOMPARE(plc.takeReceived(), std::string());
}

void tst_Simulator::scan_data() {
    using std::chrono::microseconds;
    QTest::addColumn<bool>("running");
    QTest::addColumn<qint64>("sinceStart"); // microseconds
    QTest::addColumn<QString>("relays");    // M8000 M8001 M8002 M8003 M8011 M8012 M8013 M8014
    QTest::addColumn<QList<int>>("times");  // D8010 D8011 D8012; empty: left as they were
    // Scans alternate 1.8 ms and 2.2 ms.
    QTest::newRow("the first scan") << true << qint64(0) << "10101111" << QList<int>{18, 18, 18};
    QTest::newRow("the second scan, M8002 gone")
        << true << qint64(1800) << "10011111" << QList<int>{18, 18, 18};
    QTest::newRow("the third scan, after a long one")
        << true << qint64(4000) << "10011111" << QList<int>{22, 18, 22};
    QTest::newRow("the 10 ms clock's second half")
        << true << qint64(5000) << "10010111" << QList<int>{22, 18, 22};
    QTest::newRow("the 100 ms clock's second half")
        << true << qint64(50000) << "10011011" << QList<int>{18, 18, 22};
    QTest::newRow("the 1 s clock's second half")
        << true << qint64(500000) << "10011101" << QList<int>{22, 18, 22};
    QTest::newRow("the 1 min clock's second half")
        << true << qint64(30000000) << "10011110" << QList<int>{22, 18, 22};
    QTest::newRow("a period on") << true << qint64(60000000) << "10011111"
                                 << QList<int>{22, 18, 22};
    QTest::newRow("STOP: no first scan, the clocks run")
        << false << qint64(0) << "01011111" << QList<int>{};
    QTest::newRow("STOP later") << false << qint64(505000) << "01010101" << QList<int>{};
}

void tst_Simulator::scan() {
    QFETCH(bool, running);
    QFETCH(qint64, sinceStart);
    QFETCH(QString, relays);
    QFETCH(QList<int>, times);
    simulator::Memory memory{};
    memory.fill(0xAA);
    simulator::applyScan(memory, {running, std::chrono::microseconds(sinceStart)});
    QString seen;
    for (const int relay : {8000, 8001, 8002, 8003, 8011, 8012, 8013, 8014}) {
        seen +=
            simulator::bitOf(memory, simulator::kSpecialRelayBit + (relay - 8000)) ? u'1' : u'0';
    }
    QCOMPARE(seen, relays);
    QList<int> registers;
    for (const int number : {8010, 8011, 8012}) {
        const std::size_t at = simulator::kSpecialRegisterByte + 2 * (number - 8000);
        registers << (memory[at] | memory[at + 1] << 8);
    }
    const QList<int> untouched{0xAAAA, 0xAAAA, 0xAAAA};
    QCOMPARE(registers, times.isEmpty() ? untouched : times);
}

void tst_Simulator::simProgramRunsOrStops_data() {
    QTest::addColumn<QStringList>("options");
    // M8000-M8003 of byte 01E0: the first scan, M8002's, is over before any client's frame.
    QTest::addColumn<int>("runStop");
    QTest::newRow("RUN") << QStringList() << 0x09;
    QTest::newRow("STOP") << QStringList{"--stop"} << 0x0A;
    QTest::newRow("STOP among other options")
        << QStringList{"--line-timing", "off", "--stop", "--model", "fx3u"} << 0x0A;
}

void tst_Simulator::simProgramRunsOrStops() {
    QFETCH(QStringList, options);
    QFETCH(int, runStop);
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM), options);
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(10000));
    const QString device = QString::fromUtf8(sim.readLine()).trimmed();
    QSerialPort client(device);
    QVERIFY(client.open(QIODevice::ReadWrite));
    client.write(frame("001E001"));
    QByteArray reply;
    while (reply.size() < 6 && client.waitForReadyRead(5000)) {
        reply += client.readAll();
    }
    QCOMPARE(reply.size(), 6);
    bool ok = false;
    const int byte = reply.mid(1, 2).toInt(&ok, 16);
    QVERIFY(ok);
    QCOMPARE(byte & 0x0F, runStop);
    client.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

void tst_Simulator::simProgramHelpTellsTheFlags() {
    QProcess sim;
    sim.start(QStringLiteral(LAMPBENCH_SIM), {"--help"});
    QVERIFY(sim.waitForFinished(10000));
    const QByteArray help = sim.readAllStandardOutput();
    for (const char* told : {"RUN: M8000 on", "M8002 on for the", "M8013 (1 s)", "D8010", "--stop",
                             "a controller in STOP: M8000 off"}) {
        QVERIFY2(help.contains(told), told);
    }
}

QTEST_GUILESS_MAIN(tst_Simulator)
#include "tst_simulator.moc"
