#include "link/Frame.h"
#include "tests/support/Bytes.h"

#include <QTest>

class tst_Frames : public QObject {
    Q_OBJECT
private slots:
    void workedFrames_data();
    void workedFrames();
    void readData_data();
    void readData();
    void ackText_data();
    void ackText();
};

void tst_Frames::workedFrames_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("sum");
    QTest::addColumn<QByteArray>("frame");
    // Payloads end in ETX, written here as \x03.
    QTest::newRow("read Y0-Y7") << QByteArray("000A001\x03") << QByteArray("65")
                                << QByteArray::fromHex("02 30 30 30 41 30 30 31 03 36 35");
    QTest::newRow("write FF") << QByteArray("100A001FF\x03") << QByteArray("F2")
                              << QByteArray::fromHex("02 31 30 30 41 30 30 31 46 46 03 46 32");
    QTest::newRow("write 00") << QByteArray("100A00100\x03") << QByteArray("C6")
                              << QByteArray::fromHex("02 31 30 30 41 30 30 31 30 30 03 43 36");
    QTest::newRow("force Y0 on") << QByteArray("70005\x03") << QByteArray("FF")
                                 << QByteArray::fromHex("02 37 30 30 30 35 03 46 46");
    // The sum is 100h: its checksum is the two characters 00.
    QTest::newRow("force Y0 off") << QByteArray("80005\x03") << QByteArray("00")
                                  << QByteArray::fromHex("02 38 30 30 30 35 03 30 30");
    QTest::newRow("force Y7 on") << QByteArray("70705\x03") << QByteArray("06")
                                 << QByteArray::fromHex("02 37 30 37 30 35 03 30 36");
    QTest::newRow("force Y7 off") << QByteArray("80705\x03") << QByteArray("07")
                                  << QByteArray::fromHex("02 38 30 37 30 35 03 30 37");
}

void tst_Frames::workedFrames() {
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, sum);
    QFETCH(QByteArray, frame);
    QCOMPARE(toBytes(Calc_Sum(payload.toStdString())), sum);
    QCOMPARE(toBytes(Make_Frame(payload.toStdString())), frame);
}

void tst_Frames::readData_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("short") << QByteArray("\x02"
                                         "A")
                           << QByteArray();
    QTest::newRow("exact six") << QByteArray("\x02"
                                             "A5\x03"
                                             "79")
                               << QByteArray("A5");
    QTest::newRow("three") << QByteArray("\x02"
                                         "0F")
                           << QByteArray("0F");
    QTest::newRow("trailing characters") << QByteArray("\x02"
                                                       "01\x03"
                                                       "64\x02"
                                                       "FF\x03")
                                         << QByteArray("01");
    QTest::newRow("kept as it came") << QByteArray("\x02"
                                                   "a5\x03"
                                                   "99")
                                     << QByteArray("a5");
}

void tst_Frames::readData() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, data);
    QCOMPARE(toBytes(::readData(reply.toStdString())), data);
}

void tst_Frames::ackText_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("ack");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ACK") << QByteArray("\x06") << QByteArray("6");
    QTest::newRow("NAK") << QByteArray("\x15") << QByteArray("15");
    QTest::newRow("first character only") << QByteArray("\x06\x15") << QByteArray("6");
    QTest::newRow("high code") << QByteArray("\xFF") << QByteArray("FF");
}

void tst_Frames::ackText() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, ack);
    QCOMPARE(toBytes(::ackText(reply.toStdString())), ack);
}

QTEST_APPLESS_MAIN(tst_Frames)
#include "tst_frames.moc"
