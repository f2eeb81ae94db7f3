#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MessageTexts.h"
#include "tests/support/Bytes.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/RecordedMessages.h"

#include <QTest>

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
};

namespace {

enum class Op { Read, Write, Set, Rst };

std::string run(Op op, MSComm& port, const std::string& address, int value = 0) {
    switch (op) {
    case Op::Read:
        return Byte_Read(port, address);
    case Op::Write:
        return Byte_Write(port, address, static_cast<std::int16_t>(value));
    case Op::Set:
        return Bit_Set(port, address);
    case Op::Rst:
        return Bit_Rst(port, address);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(simulator::Fault)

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

    QCOMPARE(toBytes(run(op, *line.port, address.toStdString(), value)), result);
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
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("message"); // empty: no box

    const QByteArray bits("10100101"); // byte 00A0 holds A5
    const QString none;
    QTest::newRow("read, answer in pieces") << Op::Read << simulator::Fault::Split << bits << none;
    QTest::newRow("read, trailing characters")
        << Op::Read << simulator::Fault::Trailing << bits << none;
    QTest::newRow("read, lowercase data")
        << Op::Read << simulator::Fault::LowercaseData << QByteArray() << none;
    QTest::newRow("read, data not hex")
        << Op::Read << simulator::Fault::NonHexData << QByteArray() << none;
    QTest::newRow("write, trailing characters")
        << Op::Write << simulator::Fault::Trailing << QByteArray("6") << none;
    QTest::newRow("force on, trailing characters")
        << Op::Set << simulator::Fault::Trailing << QByteArray("6") << none;
    // A refusal is the command's result, not a failure.
    QTest::newRow("write refused")
        << Op::Write << simulator::Fault::Nak << QByteArray("15") << none;
    QTest::newRow("force on refused")
        << Op::Set << simulator::Fault::Nak << QByteArray("15") << none;
    QTest::newRow("force off refused")
        << Op::Rst << simulator::Fault::Nak << QByteArray("15") << none;
    // A read needs six characters: a NAK alone does not complete it.
    QTest::newRow("read refused") << Op::Read << simulator::Fault::Nak << QByteArray()
                                  << QString(kMsgReadTimeout);
    QTest::newRow("read, silence")
        << Op::Read << simulator::Fault::Silence << QByteArray() << QString(kMsgReadTimeout);
    QTest::newRow("write, silence")
        << Op::Write << simulator::Fault::Silence << QByteArray() << QString(kMsgWriteTimeout);
    QTest::newRow("force on, silence")
        << Op::Set << simulator::Fault::Silence << QByteArray() << QString(kMsgSetTimeout);
    QTest::newRow("force off, silence")
        << Op::Rst << simulator::Fault::Silence << QByteArray() << QString(kMsgResetTimeout);
    QTest::newRow("read, answer after the budget")
        << Op::Read << simulator::Fault::Late << QByteArray() << QString(kMsgReadTimeout);
}

void tst_Operations::faults() {
    QFETCH(Op, op);
    QFETCH(simulator::Fault, fault);
    QFETCH(QByteArray, result);
    QFETCH(QString, message);

    ControllerLine line;
    RecordedMessages messages;
    line.plc.setByte(0xA0, 0xA5);
    line.plc.injectFault(fault);
    const std::string address = op == Op::Read || op == Op::Write ? "00A0" : "0503";

    QCOMPARE(toBytes(run(op, *line.port, address, 0xA5)), result);
    if (message.isEmpty()) {
        QCOMPARE(messages.texts, QStringList());
    } else {
        QCOMPARE(messages.texts, QStringList{message});
        QCOMPARE(messages.titles, QStringList{QString(kMsgTitle)});
    }
    QVERIFY(!line.port->PortOpen());

    // Whatever went wrong, the next exchange works.
    line.plc.waitIdle();
    line.plc.setByte(0x80, 0x3C);
    QCOMPARE(toBytes(Byte_Read(*line.port, "0080")), QByteArray("00111100"));
    QCOMPARE(messages.texts.size(), message.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(tst_Operations)
#include "tst_operations.moc"
