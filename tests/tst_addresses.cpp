// SPDX-License-Identifier: MIT
#include "link/MFindAddr_Bit.h"
#include "link/MFindAddr_Byte.h"

#include <QTest>

// Each row is one device name with its byte address and its bit address; "" where the name
// has no such address.
class tst_Addresses : public QObject {
    Q_OBJECT
private slots:
    void byteAddress_data();
    void byteAddress();
    void bitAddress_data();
    void bitAddress();
};

void tst_Addresses::byteAddress_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("address");
    const char* rows[][2] = {
        {"X0", "0080"},
        {"X7", "0080"},
        {"X10", "0081"},
        {"X77", "0087"},
        {"X100", "0088"},
        {"X177", "008F"},
        {"Y0", "00A0"},
        {"Y7", "00A0"},
        {"Y10", "00A1"},
        // The special relays sit above the counters' contacts, eight to a byte.
        {"M8000", "01E0"},
        {"M8007", "01E0"},
        {"m8013", "01E1"},
        {"M8255", "01FF"},
        {"M7999", ""},
        {"M8256", ""},
        {"M8511", ""},
        {"Y177", "00AF"},
        {"M0", "0100"},
        {"M8", "0101"},
        {"M128", "0110"},
        {"M1535", "01BF"},
        {"S0", "0000"},
        {"S999", "007C"},
        {"T0", "00C0"},
        {"T255", "00DF"},
        {"C0", "01C0"},
        {"C255", "01DF"},
        // Past its kind's range a number lands in another kind's byte: M1536 in C0's, S1280
        // in Y0's.
        {"M1536", ""},
        {"M2047", ""},
        {"S1000", ""},
        {"S1280", ""},
        {"S2047", ""},
        {"T256", ""},
        {"T511", ""},
        {"C256", ""},
        {"C511", ""},
        // Letters in either case, and a bare letter as number 0.
        {"y0", "00A0"},
        {"x10", "0081"},
        {"m8", "0101"},
        {"Y", "00A0"},
        {"C", "01C0"},
        // Leading zeros are digits like any other, however many.
        {"Y007", "00A0"},
        {"Y000017", "00A1"},
        {"M0000008", "0101"},
        // Names that are no device.
        {"D100", ""},
        {"", ""},
        {"0", ""},
        // An octal number with 8 or 9 would land in another device's byte.
        {"X8", ""},
        {"X18", ""},
        {"Y9", ""},
        {"Y80", ""},
        // Beyond the byte image the address grows past four characters.
        {"X200", ""},
        {"Y200", ""},
        {"M2048", ""},
        {"S2048", ""},
        {"T512", ""},
        {"C512", ""},
        {"M999999", ""},
        // Number texts with other characters than digits.
        {"Y-1", ""},
        {"Y 1", ""},
        {"M1A", ""},
        {"T+5", ""},
        {"Y0\n", ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(*row[0] ? row[0] : "(empty)") << QByteArray(row[0]) << QByteArray(row[1]);
    }
}

void tst_Addresses::byteAddress() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, address);
    QCOMPARE(QByteArray::fromStdString(FindAddr_Byte(name.toStdString())), address);
}

void tst_Addresses::bitAddress_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("address");
    const char* rows[][2] = {
        {"X0", "0400"},
        {"X7", "0407"},
        {"X10", "0408"},
        {"X17", "040F"},
        {"X20", "0410"},
        {"X377", "04FF"},
        {"Y0", "0500"},
        {"Y1", "0501"},
        {"Y3", "0503"},
        // The special relays: bit 0F00 on, the byte 01E0's first.
        {"M8000", "0F00"},
        {"M8034", "0F22"},
        {"m8255", "0FFF"},
        {"M7999", ""},
        {"M8256", ""},
        {"M08000", "0F00"},
        {"Y7", "0507"},
        {"Y377", "05FF"},
        {"M0", "0800"},
        {"M1535", "0DFF"},
        {"S0", "0000"},
        {"S20", "0014"},
        {"S999", "03E7"},
        {"T0", "0600"},
        {"T255", "06FF"},
        {"C0", "0E00"},
        {"C255", "0EFF"},
        // Past its kind's range a number would force another kind's bit: S1280 is Y0's,
        // T512 M0's, M1536 CS0's.
        {"S1000", ""},
        {"S1280", ""},
        {"S4095", ""},
        {"T256", ""},
        {"T512", ""},
        {"T2559", ""},
        {"M1536", ""},
        {"M2047", ""},
        {"C256", ""},
        {"C511", ""},
        {"y0", "0500"},
        {"x17", "040F"},
        {"s20", "0014"},
        {"Y", "0500"},
        {"M", "0800"},
        {"Y000007", "0507"},
        {"C00000255", "0EFF"},
        {"D100", ""},
        {"", ""},
        {"7", ""},
        // X18 would be read as 1*8 + 8 and force X20.
        {"X18", ""},
        {"X8", ""},
        {"Y9", ""},
        {"Y19", ""},
        {"X400", ""},
        {"Y400", ""},
        {"M2048", ""},
        {"S4096", ""},
        {"T2560", ""},
        {"C512", ""},
        {"S999999", ""},
        {"Y-1", ""},
        {"Y0.5", ""},
        {"M1e3", ""},
    };
    for (const auto& row : rows) {
        QTest::newRow(*row[0] ? row[0] : "(empty)") << QByteArray(row[0]) << QByteArray(row[1]);
    }
}

void tst_Addresses::bitAddress() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, address);
    QCOMPARE(QByteArray::fromStdString(FindAddr_Bit(name.toStdString())), address);
}

QTEST_APPLESS_MAIN(tst_Addresses)
#include "tst_addresses.moc"
