// SPDX-License-Identifier: MIT
#include "link/ByteCommands.h"
#include "link/Hex.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MemorySpans.h"
#include "link/MessageTexts.h"
#include "link/Outcome.h"
#include "tests/support/Bytes.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/FaultContract.h"
#include "tests/support/RecordedMessages.h"

#include "platform/PortHolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <sys/resource.h>

// The four operations against the virtual controller on a real pty: what reaches the line,
// what comes back, and what each fault of the controller gets.
class tst_Operations : public QObject {
    Q_OBJECT
private slots:
    void framesOnTheLine_data();
    void framesOnTheLine();
    void readData_data();
    void readData();
    void faults_data();
    void faults();
    void readBudget_data();
    void readBudget();
    void noiseAtLinePaceStaysWithItsExchange_data();
    void noiseAtLinePaceStaysWithItsExchange();
    void badAddressSendsNothing_data();
    void badAddressSendsNothing();
    void readSeveralBytes_data();
    void readSeveralBytes();
    void aPlanEndsAtItsFailedFrame_data();
    void aPlanEndsAtItsFailedFrame();
    void answerAtLinePaceTakesAFewWakeUps();
    void noLateAnswerForTheNextRead_data();
    void noLateAnswerForTheNextRead();
    void aKeptPortStaysOpenAndLocked();
    void spansAtTheFrameEdge_data();
    void spansAtTheFrameEdge();
};

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(simulator::Fault)
Q_DECLARE_METATYPE(Outcome::Kind)
Q_DECLARE_METATYPE(std::vector<Span>)

void tst_Operations::framesOnTheLine_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("byte");   // the byte the command works on
    QTest::addColumn<int>("before"); // its value before
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("after"); // and after

    QTest::newRow("read Y0-Y7") << Op::Read << QByteArray("00A0") << 0 << 0xA0 << 0x81
                                << QByteArray::fromHex("02 30 30 30 41 30 30 31 03 36 35")
                                << QByteArray("10000001") << 0x81;
    QTest::newRow("read, address uppercased")
        << Op::Read << QByteArray("00a0") << 0 << 0xA0 << 0x81
        << QByteArray::fromHex("02 30 30 30 41 30 30 31 03 36 35") << QByteArray("10000001")
        << 0x81;
    QTest::newRow("write FF") << Op::Write << QByteArray("00A0") << 255 << 0xA0 << 0x00
                              << QByteArray::fromHex("02 31 30 30 41 30 30 31 46 46 03 46 32")
                              << QByteArray("6") << 0xFF;
    QTest::newRow("write 00") << Op::Write << QByteArray("00A0") << 0 << 0xA0 << 0xFF
                              << QByteArray::fromHex("02 31 30 30 41 30 30 31 30 30 03 43 36")
                              << QByteArray("6") << 0x00;
    QTest::newRow("write 10 as 0A")
        << Op::Write << QByteArray("00A0") << 10 << 0xA0 << 0x00
        << QByteArray::fromHex("02 31 30 30 41 30 30 31 30 41 03 44 37") << QByteArray("6") << 0x0A;
    QTest::newRow("write 256 as 00")
        << Op::Write << QByteArray("00A0") << 256 << 0xA0 << 0xFF
        << QByteArray::fromHex("02 31 30 30 41 30 30 31 30 30 03 43 36") << QByteArray("6") << 0x00;
    QTest::newRow("write -1 as FF")
        << Op::Write << QByteArray("00A0") << -1 << 0xA0 << 0x00
        << QByteArray::fromHex("02 31 30 30 41 30 30 31 46 46 03 46 32") << QByteArray("6") << 0xFF;
    QTest::newRow("force Y0 on") << Op::Set << QByteArray("0500") << 0 << 0xA0 << 0x00
                                 << QByteArray::fromHex("02 37 30 30 30 35 03 46 46")
                                 << QByteArray("6") << 0x01;
    QTest::newRow("force Y0 off") << Op::Rst << QByteArray("0500") << 0 << 0xA0 << 0xFF
                                  << QByteArray::fromHex("02 38 30 30 30 35 03 30 30")
                                  << QByteArray("6") << 0xFE;
    QTest::newRow("force Y7 on") << Op::Set << QByteArray("0507") << 0 << 0xA0 << 0x00
                                 << QByteArray::fromHex("02 37 30 37 30 35 03 30 36")
                                 << QByteArray("6") << 0x80;
    QTest::newRow("force Y7 off") << Op::Rst << QByteArray("0507") << 0 << 0xA0 << 0xFF
                                  << QByteArray::fromHex("02 38 30 37 30 35 03 30 37")
                                  << QByteArray("6") << 0x7F;
    QTest::newRow("force Y3 on") << Op::Set << QByteArray("0503") << 0 << 0xA0 << 0x00
                                 << QByteArray::fromHex("02 37 30 33 30 35 03 30 32")
                                 << QByteArray("6") << 0x08;
    QTest::newRow("force X17 on, address uppercased")
        << Op::Set << QByteArray("040f") << 0 << 0x81 << 0x00
        << QByteArray::fromHex("02 37 30 46 30 34 03 31 34") << QByteArray("6") << 0x80;
}

void tst_Operations::framesOnTheLine() {
    QFETCH(Op, op);
    QFETCH(QByteArray, address);
    QFETCH(int, value);
    QFETCH(int, byte);
    QFETCH(int, before);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, result);
    QFETCH(int, after);

    ControllerLine line;
    RecordedMessages messages;
    line.plc.setByte(std::size_t(byte), static_cast<std::uint8_t>(before));

    QCOMPARE(toBytes(runOp(op, *line.port, address.toStdString(), value)), result);
    QCOMPARE(toBytes(line.plc.takeReceived()), frame);
    QCOMPARE(int(line.plc.byte(std::size_t(byte))), after);
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!line.port->PortOpen());
}

void tst_Operations::readData_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("bits");
    QTest::newRow("A5") << 0xA5 << QByteArray("10100101");
    QTest::newRow("0F keeps its leading zeros") << 0x0F << QByteArray("00001111");
    QTest::newRow("00") << 0x00 << QByteArray("00000000");
    QTest::newRow("FF") << 0xFF << QByteArray("11111111");
}

void tst_Operations::readData() {
    QFETCH(int, value);
    QFETCH(QByteArray, bits);
    ControllerLine line;
    RecordedMessages messages;
    line.plc.setByte(0x80, static_cast<std::uint8_t>(value));
    QCOMPARE(toBytes(Byte_Read(*line.port, "0080")), bits);
    QVERIFY(messages.texts.isEmpty());
}

void tst_Operations::faults_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<simulator::Fault>("fault");
    for (const simulator::Fault fault : simulator::kAllFaults) {
        for (const Op op : {Op::Read, Op::Write, Op::Set, Op::Rst}) {
            const std::string name =
                std::string(opName(op)) + ", " + std::string(simulator::faultName(fault));
            QTest::newRow(name.c_str()) << op << fault;
        }
    }
}

void tst_Operations::faults() {
    QFETCH(Op, op);
    QFETCH(simulator::Fault, fault);
    const Promise promise = promiseFor(op, fault);

    ControllerLine line;
    RecordedMessages messages;
    // Byte 00A0 holds A5. The write puts 3C there, force on sets bit 3, force off clears
    // bit 0: each command changes the byte, so that whether it was carried out shows.
    line.plc.setByte(0xA0, 0xA5);
    const std::string address = op == Op::Read || op == Op::Write ? "00A0"
                                : op == Op::Set                   ? "0503"
                                                                  : "0500";
    const int changed = op == Op::Write ? 0x3C : op == Op::Set ? 0xAD : 0xA4;
    line.plc.injectFault(fault);

    QCOMPARE(toBytes(runOp(op, *line.port, address, 0x3C)),
             toBytes(expectedResult(promise.result, 0xA5)));
    const std::string message = expectedMessage(promise.box, op, line.plc.devicePath());
    if (message.empty()) {
        QCOMPARE(messages.texts, QStringList());
    } else {
        QCOMPARE(messages.texts, QStringList{QString::fromStdString(message)});
        QCOMPARE(messages.titles, QStringList{QString(kMsgTitle)});
    }
    QVERIFY(!line.port->PortOpen());
    line.plc.waitIdle();
    QCOMPARE(int(line.plc.byte(0xA0)), op != Op::Read && promise.carriedOut ? changed : 0xA5);

    // Whatever went wrong, the next exchange works.
    line.plc.setByte(0x80, 0x3C);
    QCOMPARE(Byte_Read(*line.port, "0080"), std::string("00111100"));
    QCOMPARE(messages.texts.size(), message.empty() ? 0 : 1);
}

void tst_Operations::readBudget_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("reads");
    // The budget is 2999 reads less the payload's length: the longer the command, the
    // fewer reads its answer may take.
    QTest::newRow("read, payload of 8") << Op::Read << 2991;
    QTest::newRow("write, payload of 10") << Op::Write << 2989;
    QTest::newRow("force on, payload of 6") << Op::Set << 2993;
    QTest::newRow("force off, payload of 6") << Op::Rst << 2993;
}

void tst_Operations::readBudget() {
    QFETCH(Op, op);
    QFETCH(int, reads);
    ControllerLine line;
    RecordedMessages messages;
    line.plc.injectFault(simulator::Fault::Silence);
    const std::string address = op == Op::Read || op == Op::Write ? "00A0" : "0500";

    QCOMPARE(toBytes(runOp(op, *line.port, address)), QByteArray());
    QCOMPARE(messages.texts, QStringList{QString(timeoutMessage(op))});
    QCOMPARE(line.port->readsSinceOpen(), reads);
}

void tst_Operations::noiseAtLinePaceStaysWithItsExchange_data() {
    QTest::addColumn<Op>("next");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("messages");
    // A command is answered by its first character, so noise still arriving when it starts
    // is no acknowledgement (the Noise row of the fault contract); a read skips it.
    QTest::newRow("a read follows") << Op::Read << QByteArray("00001111") << QStringList();
}

void tst_Operations::noiseAtLinePaceStaysWithItsExchange() {
    QFETCH(Op, next);
    QFETCH(QByteArray, result);
    // At the line's pace the noise behind an answer is still arriving when the next
    // exchange opens the port, a few milliseconds later.
    ControllerLine line(true);
    RecordedMessages messages;
    line.plc.setByte(0xA0, 0xA5);
    line.plc.setByte(0x80, 0x0F);
    line.plc.injectFault(simulator::Fault::Trailing);
    QCOMPARE(toBytes(Byte_Read(*line.port, "00A0")), QByteArray("10100101"));
    QCOMPARE(toBytes(runOp(next, *line.port, next == Op::Read ? "0080" : "0400")), result);
    QTEST(messages.texts, "messages");
}

void tst_Operations::badAddressSendsNothing_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("address");
    for (const Op op : {Op::Read, Op::Write, Op::Set, Op::Rst}) {
        for (const char* address : {"", "00A", "00A00", "0G00", " 0A0", "-001"}) {
            const std::string name = std::string(opName(op)) + " \"" + address + "\"";
            QTest::newRow(name.c_str()) << op << QByteArray(address);
        }
    }
}

void tst_Operations::badAddressSendsNothing() {
    QFETCH(Op, op);
    QFETCH(QByteArray, address);
    ControllerLine line;
    RecordedMessages messages;
    QCOMPARE(toBytes(runOp(op, *line.port, address.toStdString(), 0xFF)), QByteArray());
    QCOMPARE(toBytes(line.plc.takeReceived()), QByteArray());
    QCOMPARE(messages.texts, QStringList());
    QVERIFY(!line.port->PortOpen());
}

void tst_Operations::readSeveralBytes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<QByteArray>("frame"); // empty: nothing is sent
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<QByteArray>("data");
    // Whether the next frame waits for the line to fall quiet: only after an answer that
    // was not whole. A refusal is a whole answer.
    QTest::addColumn<bool>("inDoubt");
    // Bytes 00A0 on hold A5 0F, then 00 00 ...
    QTest::newRow("two bytes") << 2 << simulator::Fault::None
                               << QByteArray::fromHex("02 30 30 30 41 30 30 32 03 36 36")
                               << Outcome::Kind::Ok << QByteArray("A50F") << false;
    QTest::newRow("the most one frame carries")
        << 64 << simulator::Fault::None << QByteArray::fromHex("02 30 30 30 41 30 34 30 03 36 38")
        << Outcome::Kind::Ok << QByteArray("A50F") + QByteArray(124, '0') << false;
    QTest::newRow("0 bytes") << 0 << simulator::Fault::None << QByteArray()
                             << Outcome::Kind::NotSent << QByteArray() << false;
    QTest::newRow("more than one frame carries") << 65 << simulator::Fault::None << QByteArray()
                                                 << Outcome::Kind::NotSent << QByteArray() << false;
    QTest::newRow("lowercase data") << 2 << simulator::Fault::LowercaseData
                                    << QByteArray::fromHex("02 30 30 30 41 30 30 32 03 36 36")
                                    << Outcome::Kind::NoValidData << QByteArray() << true;
    QTest::newRow("garbled") << 2 << simulator::Fault::BadChecksum
                             << QByteArray::fromHex("02 30 30 30 41 30 30 32 03 36 36")
                             << Outcome::Kind::Corrupt << QByteArray() << true;
    // Unlike the panel's one-byte read, a refusal ends the read at once.
    QTest::newRow("refused") << 2 << simulator::Fault::Nak
                             << QByteArray::fromHex("02 30 30 30 41 30 30 32 03 36 36")
                             << Outcome::Kind::Refused << QByteArray() << false;
}

void tst_Operations::readSeveralBytes() {
    QFETCH(int, count);
    QFETCH(simulator::Fault, fault);
    ControllerLine line;
    line.plc.setByte(0xA0, 0xA5);
    line.plc.setByte(0xA1, 0x0F);
    line.plc.injectFault(fault);
    const Outcome outcome = readBytes(*line.port, "00A0", count);
    QTEST(outcome.kind, "kind");
    QTEST(toBytes(dataOf(outcome)), "data");
    QTEST(toBytes(line.plc.takeReceived()), "frame");
    QTEST(line.port->lineInDoubt(), "inDoubt");
}

void tst_Operations::aPlanEndsAtItsFailedFrame_data() {
    QTest::addColumn<int>("failing"); // which of the two frames is not answered
    QTest::newRow("the first of two") << 0;
    QTest::newRow("the last") << 1;
}

void tst_Operations::aPlanEndsAtItsFailedFrame() {
    QFETCH(int, failing);
    ControllerLine line;
    line.plc.setByte(0xA0, 0xA5);
    line.plc.setByte(0x80, 0x3C);
    const std::vector<Span> plan{{false, 0x80, 1}, {false, 0xA0, 1}};
    line.plc.injectFault(simulator::Fault::Silence, 1, failing);
    MemoryImage image;
    const Outcome outcome = readPlan(*line.port, plan, image);
    QCOMPARE(outcome.kind, Outcome::Kind::TimedOut);
    // Nothing is read from the frame that failed, and no frame goes after it.
    QVERIFY(!image.bytesOf(plan[std::size_t(failing)]));
    QCOMPARE(image.bytesOf(plan[0]),
             failing == 1 ? std::optional<std::string>("3C") : std::nullopt);
    QCOMPARE(toBytes(line.plc.takeReceived()).count('\x02'), failing + 1);
}

void tst_Operations::answerAtLinePaceTakesAFewWakeUps() {
    // An answer that comes at the line's pace is waited for as a whole, once it has begun:
    // a read of 64 bytes (132 characters) wakes its thread a few times, not once a
    // character. The voluntary context switches of this thread count the wake-ups.
    ControllerLine line(true);
    for (int i = 0; i < 64; ++i) {
        line.plc.setByte(std::size_t(0x1000 + i), i);
    }
    QVERIFY(readBytes(*line.port, "1000", 64).ok()); // the port opened, its first wait done
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const Outcome outcome = readBytes(*line.port, "1000", 64);
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    QVERIFY(outcome.ok());
    const long wakeUps = after.ru_nvcsw - before.ru_nvcsw;
    qInfo("a read of 64 bytes at line pace: %ld wake-ups", wakeUps);
    QVERIFY2(wakeUps < 40, qPrintable(QString::number(wakeUps)));
}

void tst_Operations::noLateAnswerForTheNextRead_data() {
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("kept");
    QTest::newRow("two late, the port closed between") << simulator::Fault::Late << 2 << false;
    QTest::newRow("three late, the port closed between") << simulator::Fault::Late << 3 << false;
    QTest::newRow("three late, the port kept") << simulator::Fault::Late << 3 << true;
    QTest::newRow("two paused, the port closed between") << simulator::Fault::Pause << 2 << false;
}

void tst_Operations::noLateAnswerForTheNextRead() {
    // The panel's reads of X0-X7 and Y0-Y7 in turn, its port closed between exchanges (or
    // kept, as the bridge keeps it): an answer that comes after its exchange gave up is not
    // the next read's.
    QFETCH(simulator::Fault, fault);
    QFETCH(int, frames);
    QFETCH(bool, kept);
    ControllerLine line;
    RecordedMessages messages;
    line.plc.setByte(0x80, 0x3C);
    line.plc.setByte(0xA0, 0xA5);
    line.port->setKeepConnection(kept);
    line.plc.injectFault(fault, frames);
    const std::string x0 = "00111100";
    const std::string y0 = "10100101";
    int failed = 0;
    for (int read = 0; read < frames + 4; ++read) {
        const bool even = read % 2 == 0;
        const std::string got = Byte_Read(*line.port, even ? "0080" : "00A0");
        failed += got.empty() ? 1 : 0;
        QVERIFY2(got.empty() || got == (even ? x0 : y0), got.c_str());
    }
    QCOMPARE(failed, frames);
}

void tst_Operations::aKeptPortStaysOpenAndLocked() {
    // As the bridge and watch keep it: open, with its lock, from one exchange to the next;
    // a failed exchange closes it, a pulled adapter is found as one.
    ControllerLine line;
    line.plc.setByte(0x80, 0x3C);
    const QString device = QString::fromStdString(line.plc.devicePath());
    line.port->setKeepConnection(true);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(Byte_Read(*line.port, "0080"), std::string("00111100"));
        const auto holder = portHolder(device);
        QVERIFY(holder);
        QCOMPARE(holder->pid, qint64(QCoreApplication::applicationPid()));
    }
    line.plc.injectFault(simulator::Fault::Nak);
    QVERIFY(!readBytes(*line.port, "0080", 1).ok());
    QCOMPARE(Byte_Read(*line.port, "0080"), std::string("00111100"));

    line.plc.injectFault(simulator::Fault::Silence);
    QCOMPARE(readBytes(*line.port, "0080", 1).kind, Outcome::Kind::TimedOut);
    QVERIFY(!portHolder(device)); // closed after the failure
    QCOMPARE(Byte_Read(*line.port, "0080"), std::string("00111100"));
    QVERIFY(portHolder(device));

    // The adapter is pulled while the port is kept: the next exchange finds no device.
    const QString away = device + QStringLiteral(".away");
    QVERIFY(QFile::rename(device, away));
    QCOMPARE(readBytes(*line.port, "0080", 1).kind, Outcome::Kind::OpenFailed);
    QVERIFY(QFile::rename(away, device));
    QCOMPARE(Byte_Read(*line.port, "0080"), std::string("00111100"));

    line.port->setKeepConnection(false);
    QVERIFY(!portHolder(device));
}

void tst_Operations::spansAtTheFrameEdge_data() {
    // Bytes written from 1000 on (the data registers), then read back by a plan of spans
    // that touch at the 64-byte edge of a frame.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<std::vector<Span>>("reads");
    QTest::newRow("64 bytes, one frame")
        << 64 << std::vector<Span>{{false, 0x1000, 62}, {false, 0x103E, 2}};
    QTest::newRow("65 bytes, a span touching the edge")
        << 65 << std::vector<Span>{{false, 0x1000, 63}, {false, 0x103F, 2}};
    QTest::newRow("65 bytes, a span past a full frame")
        << 65 << std::vector<Span>{{false, 0x1000, 64}, {false, 0x1040, 1}};
    QTest::newRow("130 bytes in spans of 2") << 130 << [] {
        std::vector<Span> words;
        for (std::uint32_t i = 0; i < 65; ++i) {
            words.push_back({false, 0x1000 + 2 * i, 2});
        }
        return words;
    }();
    QTest::newRow("130 bytes, one span") << 130 << std::vector<Span>{{false, 0x1000, 130}};
}

void tst_Operations::spansAtTheFrameEdge() {
    QFETCH(int, bytes);
    QFETCH(std::vector<Span>, reads);
    ControllerLine line;
    std::string data;
    for (int i = 0; i < bytes; ++i) {
        data += hexByte(static_cast<std::uint32_t>(i + 1)); // no byte is 00: none reads as unset
    }
    const Span span{false, 0x1000, bytes};
    QCOMPARE(writeSpan(*line.port, span, data).kind, Outcome::Kind::Ok);
    QCOMPARE(line.plc.peek(false, 0x1000, std::size_t(bytes) + 1), data + "00");

    const std::vector<Span> plan = planReads(reads);
    for (const Span& frame : plan) {
        QVERIFY2(frame.bytes >= 1 && frame.bytes <= kMaxFrameBytes,
                 qPrintable(QString::number(frame.bytes)));
    }
    line.plc.takeReceived();
    MemoryImage image;
    QCOMPARE(readPlan(*line.port, plan, image).kind, Outcome::Kind::Ok);
    QCOMPARE(image.bytesOf(span), std::optional<std::string>(data));
    // Each frame read what it asked for, in as few frames as 64 bytes a frame allow.
    QCOMPARE(toBytes(line.plc.takeReceived()).count('\x02'), qsizetype(plan.size()));
    QCOMPARE(int(plan.size()), (bytes + kMaxFrameBytes - 1) / kMaxFrameBytes);
}

QTEST_GUILESS_MAIN(tst_Operations)
#include "tst_operations.moc"
