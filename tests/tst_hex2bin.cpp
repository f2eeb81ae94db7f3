// SPDX-License-Identifier: MIT
#include "link/MHex2Bin.h"

#include <QTest>

class tst_Hex2Bin : public QObject {
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
};

void tst_Hex2Bin::convert_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bits");
    QTest::newRow("A5") << QByteArray("A5") << QByteArray("10100101");
    QTest::newRow("0F keeps leading zeros") << QByteArray("0F") << QByteArray("00001111");
    QTest::newRow("00") << QByteArray("00") << QByteArray("00000000");
    QTest::newRow("FF") << QByteArray("FF") << QByteArray("11111111");
    QTest::newRow("every digit") << QByteArray("0123456789ABCDEF")
                                 << QByteArray(
                                        "0000000100100011010001010110011110001001101010111100"
                                        "110111101111");
    QTest::newRow("lowercase a5") << QByteArray("a5") << QByteArray();
    QTest::newRow("1G discards the 1") << QByteArray("1G") << QByteArray();
    QTest::newRow("G1") << QByteArray("G1") << QByteArray();
    QTest::newRow("blank") << QByteArray(" 5") << QByteArray();
    QTest::newRow("control character") << QByteArray("\x03"
                                                     "5")
                                       << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_Hex2Bin::convert() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bits);
    QCOMPARE(QByteArray::fromStdString(Hex2Bin(text.toStdString())), bits);
}

QTEST_APPLESS_MAIN(tst_Hex2Bin)
#include "tst_hex2bin.moc"
