// SPDX-License-Identifier: MIT
#include "link/Acknowledgement.h"
#include "link/Frame.h"
#include "link/ReplyScanner.h"
#include "tests/support/Bytes.h"

#include <QTest>

class tst_Frames : public QObject {
    Q_OBJECT
private slots:
    void workedFrames_data();
    void workedFrames();
    void replyScanner_data();
    void replyScanner();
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

Q_DECLARE_METATYPE(ReplyScanner::State)

void tst_Frames::replyScanner_data() {
    QTest::addColumn<QVariant>(
        "read"); // a one-byte read answer, or an acknowledgement; null: the panel's read
    QTest::addColumn<QByteArrayList>("pieces"); // as they arrive
    QTest::addColumn<ReplyScanner::State>("state");
    QTest::addColumn<QByteArray>("reply");
    using State = ReplyScanner::State;
    const QByteArray a5("\x02"
                        "A5\x03"
                        "79");
    QTest::newRow("read answer") << QVariant(true) << QByteArrayList{a5} << State::Complete << a5;
    QTest::newRow("read answer in pieces") << QVariant(true)
                                           << QByteArrayList{"\x02", "A5",
                                                             "\x03"
                                                             "7",
                                                             "9"}
                                           << State::Complete << a5;
    QTest::newRow("noise before the STX is skipped")
        << QVariant(true) << QByteArrayList{"\r\n7F\x03" + a5} << State::Complete << a5;
    QTest::newRow("a second STX starts the frame again") << QVariant(true)
                                                         << QByteArrayList{"\x02"
                                                                           "1" +
                                                                           a5}
                                                         << State::Complete << a5;
    QTest::newRow("characters after the checksum are not taken") << QVariant(true)
                                                                 << QByteArrayList{a5 + "\x02"
                                                                                        "FF"}
                                                                 << State::Complete << a5;
    QTest::newRow("lowercase data under its own checksum holds no valid data")
        << QVariant(true)
        << QByteArrayList{"\x02"
                          "a5\x03"
                          "99"}
        << State::InvalidData
        << QByteArray("\x02"
                      "a5\x03"
                      "99");
    QTest::newRow("wrong checksum") << QVariant(true)
                                    << QByteArrayList{"\x02"
                                                      "A5\x03"
                                                      "78"}
                                    << State::Corrupt << QByteArray();
    QTest::newRow("other data under the true data's checksum") << QVariant(true)
                                                               << QByteArrayList{"\x02"
                                                                                 "F5\x03"
                                                                                 "79"}
                                                               << State::Corrupt << QByteArray();
    QTest::newRow("lowercase checksum") << QVariant(true)
                                        << QByteArrayList{"\x02"
                                                          "A7\x03"
                                                          "7b"}
                                        << State::Corrupt << QByteArray();
    QTest::newRow("too much data for one byte") << QVariant(true)
                                                << QByteArrayList{"\x02"
                                                                  "A5A\x03"
                                                                  "BA"}
                                                << State::Corrupt << QByteArray();
    // The checksum of "A5@@@@" ends as that of "A5" does: only the length tells them apart.
    QTest::newRow("a longer answer whose checksum fits") << QVariant(true)
                                                         << QByteArrayList{"\x02"
                                                                           "A5@@@@\x03"
                                                                           "79"}
                                                         << State::Corrupt << QByteArray();
    QTest::newRow("too little data") << QVariant(true)
                                     << QByteArrayList{"\x02"
                                                       "A\x03"
                                                       "44"}
                                     << State::Corrupt << QByteArray();
    QTest::newRow("six characters, but no frame") << QVariant(true)
                                                  << QByteArrayList{"A5\x03"
                                                                    "79\x07"}
                                                  << State::Incomplete << QByteArray();
    QTest::newRow("a stream of hex digits never completes")
        << QVariant(true) << QByteArrayList{QByteArray(5000, '7'), "\x02" + QByteArray(5000, 'A')}
        << State::Incomplete << QByteArray();
    QTest::newRow("a NAK refuses a read")
        << QVariant(true) << QByteArrayList{"\x15"} << State::Refused << QByteArray("\x15");
    QTest::newRow("the panel's one-byte read waits out a NAK")
        << QVariant() << QByteArrayList{"\x15"} << State::Incomplete << QByteArray();
    QTest::newRow("ACK") << QVariant(false) << QByteArrayList{"\x06"} << State::Complete
                         << QByteArray("\x06");
    QTest::newRow("NAK") << QVariant(false) << QByteArrayList{"\x15"} << State::Refused
                         << QByteArray("\x15");
    QTest::newRow("the first of ACK and NAK counts")
        << QVariant(false) << QByteArrayList{"\x06\x15"} << State::Complete << QByteArray("\x06");
    // The controller answers a command with one character: anything else first is no
    // acknowledgement, or a device that only babbles would seem to obey.
    QTest::newRow("noise before the ACK") << QVariant(false) << QByteArrayList{"\r\nXY", "\x06"}
                                          << State::BadAnswer << QByteArray("\r");
    QTest::newRow("a read answer does not acknowledge")
        << QVariant(false) << QByteArrayList{a5} << State::BadAnswer << QByteArray("\x02");
}

void tst_Frames::replyScanner() {
    QFETCH(QVariant, read); // true: a read, false: a command, null: the panel's one-byte read
    QFETCH(QByteArrayList, pieces);
    ReplyScanner scanner = read.isNull()   ? ReplyScanner::dataFrame(2, false)
                           : read.toBool() ? ReplyScanner::dataFrame(2)
                                           : ReplyScanner::acknowledgement();
    for (const QByteArray& piece : pieces) {
        scanner.feed(piece.toStdString());
    }
    QTEST(scanner.state(), "state");
    QTEST(toBytes(scanner.reply()), "reply");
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
