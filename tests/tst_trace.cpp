// SPDX-License-Identifier: MIT
#include "link/Trace.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/Operation.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/TraceCapture.h"

#include <QTemporaryDir>
#include <QTest>

// The frame trace: for each exchange the frame sent, what came back, and the outcome, each
// on a line of its own with the time and the device.
class tst_Trace : public QObject {
    Q_OBJECT
private slots:
    void exchange_data();
    void exchange();
    void openFailure();
    void offWritesNothing();
};

Q_DECLARE_METATYPE(simulator::Fault)
Q_DECLARE_METATYPE(Op)

void tst_Trace::exchange_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("outcome");
    const QString read = QStringLiteral("02 30 30 30 41 30 30 31 03 36 35");
    const QString force = QStringLiteral("02 37 30 30 30 35 03 46 46");
    QTest::newRow("read") << Op::Read << simulator::Fault::None << read << "02 35 41 03 37 39"
                          << "ok";
    QTest::newRow("noise before the reply")
        << Op::Read << simulator::Fault::Noise << read << "0D 0A 37 46 03 02 35 41 03 37 39"
        << "ok";
    QTest::newRow("checksum error")
        << Op::Read << simulator::Fault::BadChecksum << read << "02 46 41 03 37 39"
        << "checksum error";
    QTest::newRow("time-out") << Op::Read << simulator::Fault::Silence << read << ""
                              << "time-out";
    // The trace says what the link made of the answer, not only that one came.
    QTest::newRow("lowercase data")
        << Op::Read << simulator::Fault::LowercaseData << read << "02 35 61 03 39 39"
        << "no valid data";
    QTest::newRow("force") << Op::Set << simulator::Fault::None << force << "06"
                           << "ok";
    QTest::newRow("NAK") << Op::Set << simulator::Fault::Nak << force << "15"
                         << "NAK";
    QTest::newRow("lost") << Op::Set << simulator::Fault::HangUp << force << ""
                          << "lost";
}

void tst_Trace::exchange() {
    QFETCH(Op, op);
    QFETCH(simulator::Fault, fault);
    QFETCH(QString, sent);
    QFETCH(QString, received);
    QFETCH(QString, outcome);
    ControllerLine line;
    line.plc.setByte(0xA0, 0x5A);
    line.plc.injectFault(fault);
    RecordedMessages messages;
    const QString device = QString::fromStdString(line.plc.devicePath());
    TraceCapture trace;
    runOp(op, *line.port, op == Op::Read ? "00A0" : "0500");
    line.plc.waitIdle();

    QStringList seen;
    for (const QString& l : trace.lines()) {
        seen << untimed(l).value_or(QStringLiteral("(no time) ") + l);
    }
    const QStringList expected{device + " > " + sent, (device + " < " + received).trimmed(),
                               device + " " + outcome};
    QCOMPARE(seen, expected);
}

void tst_Trace::openFailure() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyUSB9"));
    MSComm port(path);
    RecordedMessages messages;
    TraceCapture trace;
    runOp(Op::Read, port, "00A0");
    QCOMPARE(trace.lines().size(), 1);
    QCOMPARE(untimed(trace.lines().first()), path + " open failure: no such device");
}

void tst_Trace::offWritesNothing() {
    ControllerLine line;
    const TraceCapture trace(false);
    runOp(Op::Read, *line.port, "00A0");
    QVERIFY(trace.lines().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Trace)
#include "tst_trace.moc"
