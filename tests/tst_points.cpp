// SPDX-License-Identifier: MIT
#include "points/PointBytes.h"
#include "points/PointColumns.h"
#include "points/PointList.h"
#include "points/PointNames.h"
#include "points/PointRange.h"
#include "points/PointScale.h"
#include "points/PointValues.h"

#include <QTemporaryDir>

#include <QTest>

// The one table of the names every program takes for the controller's devices, and of the
// values they read and write: the CLI, the bridge and the device monitor all go through it.
class tst_Points : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void refusals_data();
    void refusals();
    void bytes_data();
    void bytes();
    void byteValues_data();
    void byteValues();
    void values_data();
    void values();
    void writes_data();
    void writes();
    void scales_data();
    void scales();
    void limits_data();
    void limits();
    void ranges_data();
    void ranges();
    void listKeepsEveryRow();
    void listTakesARange();
    void listKeepsTheTrendsLook();
    void bitAlarms_data();
    void bitAlarms();
    void columns_data();
    void columns();
    void columnsCopiedOutComeBack();
    void commentFiles_data();
    void commentFiles();
    void listRefusals_data();
    void listRefusals();
};

namespace {

Point pointOf(const char* text) {
    QString why;
    const auto point = parsePoint(QString::fromLatin1(text), &why);
    if (!point) {
        qFatal("%s: %s", text, qPrintable(why));
    }
    return *point;
}

} // namespace

void tst_Points::names_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contacts"); // a bare T or C names the contact
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bit"); // -1: a word
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("address"); // the span's
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("force"); // the force address
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("type"); // a word's
    const auto bit = [](const char* row, const char* text, const char* name, int address, int bit,
                        const char* force, bool writable, bool contacts = false) {
        QTest::newRow(row) << text << contacts << name << bit << false << address << 1 << force
                           << writable << QString();
    };
    const auto word = [](const char* row, const char* text, const char* name, bool extended,
                         int address, int bytes, const char* type) {
        QTest::newRow(row) << text << false << name << -1 << extended << address << bytes
                           << QString() << true << type;
    };
    bit("an output", "Y3", "Y3", 0xA0, 3, "0503", true);
    bit("either case, leading zeros", "y007", "Y7", 0xA0, 7, "0507", true);
    bit("outputs count in octal", "Y17", "Y17", 0xA1, 7, "050F", true);
    bit("the last output", "Y377", "Y377", 0xBF, 7, "05FF", true);
    bit("an input is not writable", "X0", "X0", 0x80, 0, "0400", false);
    bit("X200, past the byte rule's reach", "X200", "X200", 0x90, 0, "0480", false);
    bit("a relay", "M9", "M9", 0x101, 1, "0809", true);
    bit("the last relay", "M1535", "M1535", 0x1BF, 7, "0DFF", true);
    bit("a state", "S999", "S999", 0x7C, 7, "03E7", true);
    bit("a timer's contact", "TS5", "TS5", 0xC0, 5, "0605", false);
    bit("a counter's contact", "cs255", "CS255", 0x1DF, 7, "0EFF", false);
    bit("T5 as on and off name it", "T5", "TS5", 0xC0, 5, "0605", false, true);
    bit("C7 as on and off name it", "C7", "CS7", 0x1C0, 7, "0E07", false, true);
    // The special relays: the base maps hold M8000-M8255, forced through the base commands;
    // M8256-M8511 only the extended read reaches.
    bit("the RUN flag", "M8000", "M8000", 0x1E0, 0, "0F00", true);
    bit("outputs disabled", "m8034", "M8034", 0x1E4, 2, "0F22", true);
    bit("the last special relay of the base map", "M8255", "M8255", 0x1FF, 7, "0FFF", true);
    const auto readOnlyBit = [](const char* row, const char* text, const char* name, bool extended,
                                int address, int bit) {
        QTest::newRow(row) << text << false << name << bit << extended << address << 1 << QString()
                           << false << QString();
    };
    readOnlyBit("an extended special relay", "M8256", "M8256", true, 0x8C20, 0);
    readOnlyBit("the last special relay", "M8511", "M8511", true, 0x8C3F, 7);
    // A bit of a word: D100 is bytes 10C8 (bits 0-7) and 10C9 (bits 8-F), low byte first.
    readOnlyBit("a bit of a word", "D100.3", "D100.3", false, 0x10C8, 3);
    readOnlyBit("bit 8, in the high byte", "d100.8", "D100.8", false, 0x10C9, 0);
    readOnlyBit("bit F, in either case", "D100.f", "D100.F", false, 0x10C9, 7);
    readOnlyBit("a bit of a special register", "D8000.1", "D8000.1", false, 0x0E00, 1);
    readOnlyBit("a bit of an extended register", "D1000.A", "D1000.A", true, 0x47D1, 2);
    word("a data register", "d100", "D100", false, 0x10C8, 2, "int16");
    word("a typed one", "D0:float", "D0", false, 0x1000, 4, "float");
    word("the last int32 of the registers", "D510:int32", "D510", false, 0x13FC, 4, "int32");
    word("a special register", "D8000", "D8000", false, 0x0E00, 2, "int16");
    word("an extended register", "D1000", "D1000", true, 0x47D0, 2, "int16");
    word("a timer's value", "T5", "T5", false, 0x080A, 2, "int16");
    word("TN is T", "tn5", "T5", false, 0x080A, 2, "int16");
    word("a 32-bit counter", "C200", "C200", false, 0x0C00, 4, "int32");
    word("CN is C, as hex", "CN255:hex", "C255", false, 0x0CDC, 4, "hex");
}

void tst_Points::names() {
    QFETCH(QString, text);
    QFETCH(bool, contacts);
    QString why;
    const auto point =
        parsePoint(text, &why, contacts ? TimerCounterNames::Contacts : TimerCounterNames::Values);
    QVERIFY2(point, qPrintable(why));
    QTEST(point->name, "name");
    QTEST(point->bit, "bit");
    QTEST(point->span.extended, "extended");
    QTEST(int(point->span.address), "address");
    QTEST(point->span.bytes, "bytes");
    QTEST(QString::fromStdString(point->forceAddress), "force");
    QTEST(point->writable, "writable");
    if (!point->isBit()) {
        QTEST(QString::fromLatin1(valueTypeName(point->type)), "type");
        // How a point is kept, and taken back.
        const auto again = parsePoint(point->typedName(), &why);
        QVERIFY(again);
        QCOMPARE(again->span, point->span);
        QCOMPARE(again->type, point->type);
    }
}

void tst_Points::refusals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contacts");
    QTest::addColumn<QString>("why"); // the whole line
    const QString noDevice = QStringLiteral(
        "is no device: a bit device (X0, Y0, M8, S0, TS0, CS0 ...), a word device (D0-D8511, "
        "T0-T255, C0-C255), or where a byte is meant a 4-hex-digit address");
    QTest::newRow("nothing") << "" << false << "'' " + noDevice;
    QTest::newRow("no such letter") << "Z9" << false << "'Z9' " + noDevice;
    QTest::newRow("not digits") << "M1e3" << false << "'M1e3' " + noDevice;
    QTest::newRow("an address")
        << "00A0" << false
        << "'00A0' is an address: a point is named by its device (X0, Y0, M8, S0, TS0, CS0, "
           "D100, T5, C200)";
    QTest::newRow("octal") << "X8" << false << "'X8': X counts in octal (X0-X7, X10-X17 ...)";
    // Past its kind's range a name would reach another kind's device.
    QTest::newRow("S1280, Y0's bit") << "S1280" << false << "'S1280' is outside S0-S999";
    QTest::newRow("M1536, CS0's bit")
        << "M1536" << false << "'M1536' is outside M0-M1535, M8000-M8511";
    QTest::newRow("M7999, below the special relays")
        << "M7999" << false << "'M7999' is outside M0-M1535, M8000-M8511";
    QTest::newRow("M8512, past the special relays")
        << "M8512" << false << "'M8512' is outside M0-M1535, M8000-M8511";
    QTest::newRow("a type on a special relay")
        << "M8000:int16" << false << "'M8000:int16': a bit device takes no type";
    const QString oneHexDigit = QStringLiteral("the bit of a word is one hex digit, 0-F (D100.3)");
    QTest::newRow("bit G") << "D100.G" << false << "'D100.G': " + oneHexDigit;
    QTest::newRow("bit 16") << "D100.16" << false << "'D100.16': " + oneHexDigit;
    QTest::newRow("no bit") << "D100." << false << "'D100.': " + oneHexDigit;
    QTest::newRow("two dots") << "D100.1.2" << false << "'D100.1.2': " + oneHexDigit;
    QTest::newRow("a bit of a timer")
        << "T5.3" << false << "'T5.3': a bit of a word is named on a data register (D100.3)";
    QTest::newRow("a bit of a bit")
        << "Y0.5" << false << "'Y0.5': a bit of a word is named on a data register (D100.3)";
    QTest::newRow("a bit of nothing")
        << ".6" << false << "'.6': a bit of a word is named on a data register (D100.3)";
    QTest::newRow("a bit past the registers")
        << "D9000.1" << false << "'D9000.1' is outside D0-D8511";
    QTest::newRow("a type on a bit of a word")
        << "D100.3:int16" << false << "'D100.3:int16': a bit device takes no type";
    QTest::newRow("T512, M0's bit") << "T512" << true << "'T512' is outside TS0-TS255";
    QTest::newRow("TS256") << "TS256" << false << "'TS256' is outside TS0-TS255";
    QTest::newRow("Y400") << "Y400" << false << "'Y400' is outside Y0-Y377";
    QTest::newRow("D9000") << "D9000" << false << "'D9000' is outside D0-D8511";
    QTest::newRow("T256") << "T256" << false << "'T256' is outside T0-T255";
    QTest::newRow("an unknown type")
        << "D0:real" << false
        << "'D0:real': the type is none of int16, uint16, int32, uint32, float, hex";
    QTest::newRow("a type on a bit")
        << "Y3:int16" << false << "'Y3:int16': a bit device takes no type";
    QTest::newRow("16 bits of a 32-bit counter")
        << "C200:int16" << false
        << "'C200:int16' holds 32 bits: int16 does not fit it (int32, uint32, float, hex)";
    // A 32-bit value over the last device of a row would take the first of the next.
    QTest::newRow("T255 as int32, with C0")
        << "T255:int32" << false
        << "'T255:int32': a value of int32 runs past T255, the last of its row";
    QTest::newRow("D8255 as float, with D0")
        << "D8255:float" << false
        << "'D8255:float': a value of float runs past D8255, the last of its row";
    QTest::newRow("D511 as int32, past the base registers")
        << "D511:int32" << false
        << "'D511:int32': a value of int32 runs past D511, the last of its row";
    QTest::newRow("C199 as int32, with C200")
        << "C199:int32" << false
        << "'C199:int32': a value of int32 runs past C199, the last of its row";
}

void tst_Points::refusals() {
    QFETCH(QString, text);
    QFETCH(bool, contacts);
    QString why;
    QVERIFY(!parsePoint(text, &why,
                        contacts ? TimerCounterNames::Contacts : TimerCounterNames::Values));
    QTEST(why, "why");
}

void tst_Points::bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label"); // empty: refused
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("byBit");
    QTest::newRow("by a bit") << "Y3" << 0 << "Y0-Y7" << 0xA0 << true;
    QTest::newRow("by its range") << "y0-y7" << 0 << "Y0-Y7" << 0xA0 << false;
    QTest::newRow("octal, the next") << "Y0" << 1 << "Y10-Y17" << 0xA1 << true;
    QTest::newRow("relays") << "M8-M15" << 2 << "M24-M31" << 0x103 << false;
    QTest::newRow("contacts") << "TS5" << 0 << "TS0-TS7" << 0xC0 << true;
    QTest::newRow("an address") << "00a0" << 1 << "00A1" << 0xA1 << false;
    QTest::newRow("the last outputs") << "Y370" << 0 << "Y370-Y377" << 0xBF << true;
    QTest::newRow("past the last outputs") << "Y370" << 1 << "" << 0 << false;
    QTest::newRow("past the memory") << "FFFF" << 1 << "" << 0 << false;
    QTest::newRow("a range that is no byte") << "Y1-Y10" << 0 << "" << 0 << false;
    QTest::newRow("two kinds") << "Y0-M7" << 0 << "" << 0 << false;
    QTest::newRow("a word") << "D100" << 0 << "" << 0 << false;
}

void tst_Points::bytes() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, label);
    QString why;
    const auto first = parseByte(text, &why);
    const auto byte = first ? byteAfter(*first, index) : std::nullopt;
    QCOMPARE(bool(byte), !label.isEmpty());
    if (byte) {
        QCOMPARE(byte->label, label);
        QTEST(int(byte->span.address), "address");
        QTEST(first->namedByBit, "byBit");
        QCOMPARE(byte->span.bytes, 1);
    } else if (!first) {
        QVERIFY(why.startsWith(QLatin1Char('\'') + text + QLatin1Char('\'')));
    }
}

void tst_Points::byteValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("data"); // empty: refused
    QTest::newRow("decimal") << "255"
                             << "FF";
    QTest::newRow("hex") << "0x5a"
                         << "5A";
    QTest::newRow("zero") << "0"
                          << "00";
    QTest::newRow("above a byte") << "256" << QString();
    QTest::newRow("hex above a byte") << "0x100" << QString();
    QTest::newRow("negative") << "-1" << QString();
    QTest::newRow("no number") << "ten" << QString();
    QTest::newRow("nothing after 0x") << "0x" << QString();
}

void tst_Points::byteValues() {
    QFETCH(QString, text);
    QFETCH(QString, data);
    const auto byte = byteData(text);
    QCOMPARE(byte ? QString::fromStdString(*byte) : QString(), data);
}

void tst_Points::values_data() {
    QTest::addColumn<QString>("point");
    QTest::addColumn<QByteArray>("data"); // as read, low byte first
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // as the CLI shows it
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("a bit on") << "Y5" << QByteArray("A5") << "1"
                              << "1" << QByteArray("true");
    QTest::newRow("a bit off") << "Y6" << QByteArray("A5") << "0"
                               << "0" << QByteArray("false");
    QTest::newRow("int16") << "D100" << QByteArray("D204") << "1234"
                           << "1234 (0x04D2)" << QByteArray("1234");
    QTest::newRow("negative") << "D100" << QByteArray("FBFF") << "-5"
                              << "-5 (0xFFFB)" << QByteArray("-5");
    QTest::newRow("uint16") << "D100:uint16" << QByteArray("FBFF") << "65531"
                            << "65531 (0xFFFB)" << QByteArray("65531");
    QTest::newRow("int32") << "C200" << QByteArray("A0860100") << "100000"
                           << "100000 (0x000186A0)" << QByteArray("100000");
    QTest::newRow("float") << "D0:float" << QByteArray("0000C03F") << "1.5"
                           << "1.5 (0x3FC00000)" << QByteArray("1.5");
    QTest::newRow("a float's minus zero") << "D0:float" << QByteArray("00000080") << "-0"
                                          << "-0 (0x80000000)" << QByteArray("-0");
    QTest::newRow("a float that is no number") << "D0:float" << QByteArray("0000C07F") << "nan"
                                               << "nan (0x7FC00000)" << QByteArray("null");
    QTest::newRow("hex") << "D100:hex" << QByteArray("D204") << "04D2"
                         << "0x04D2" << QByteArray("\"04D2\"");
    QTest::newRow("not the point's bytes") << "D0:float" << QByteArray("D204") << ""
                                           << "" << QByteArray("null");
}

void tst_Points::values() {
    QFETCH(QString, point);
    QFETCH(QByteArray, data);
    QString why;
    const auto parsed = parsePoint(point, &why);
    QVERIFY2(parsed, qPrintable(why));
    QTEST(valueText(*parsed, data.toStdString()), "text");
    QTEST(shownValue(*parsed, data.toStdString()), "shown");
    QTEST(jsonValue(*parsed, data.toStdString()), "json");
}

void tst_Points::writes_data() {
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("value"); // as a user writes it
    QTest::addColumn<QString>("write"); // "on", "off", a word's bytes; empty: refused
    QTest::addColumn<QString>("why");
    QTest::newRow("on") << "Y3"
                        << "1"
                        << "on" << QString();
    QTest::newRow("true") << "Y3"
                          << " TRUE "
                          << "on" << QString();
    QTest::newRow("ON and OFF, as a switch sends them") << "Y3"
                                                        << "ON"
                                                        << "on" << QString();
    QTest::newRow("OFF") << "M9"
                         << "OFF"
                         << "off" << QString();
    QTest::newRow("off, as the monitor takes it") << "M9"
                                                  << "off"
                                                  << "off" << QString();
    QTest::newRow("a bit takes no number") << "Y3"
                                           << "5" << QString() << "Y3 takes true, false, 1 or 0";
    QTest::newRow("int16") << "D100"
                           << "-5"
                           << "FBFF" << QString();
    QTest::newRow("int16 in hex") << "D100"
                                  << "0x8000"
                                  << "0080" << QString();
    QTest::newRow("1.5 is no int16") << "D100"
                                     << "1.5" << QString() << "D100 takes a number of type int16";
    QTest::newRow("70000 is no int16")
        << "D100"
        << "70000" << QString() << "D100 takes a number of type int16";
    QTest::newRow("int32") << "C200"
                           << "100000"
                           << "A0860100" << QString();
    QTest::newRow("float") << "D0:float"
                           << "1.5"
                           << "0000C03F" << QString();
    QTest::newRow("a float's minus zero") << "D0:float"
                                          << "-0"
                                          << "00000080" << QString();
    // A hex value is written as it is shown: its digits are hex, with or without 0x.
    QTest::newRow("hex digits") << "D100:hex"
                                << "1234"
                                << "3412" << QString();
    QTest::newRow("hex as shown") << "D100:hex"
                                  << "04D2"
                                  << "D204" << QString();
    QTest::newRow("hex with 0x") << "D100:hex"
                                 << "0x00AB"
                                 << "AB00" << QString();
    QTest::newRow("hex past its bits") << "D100:hex"
                                       << "12345" << QString() << "D100 takes a number of type hex";
    QTest::newRow("no number") << "D100"
                               << "ten" << QString() << "D100 takes a number of type int16";
    QTest::newRow("a special relay is forced") << "M8034"
                                               << "1"
                                               << "on" << QString();
    // Setting one bit of a word would be a read of the word and a write of all of it.
    QTest::newRow("a bit of a word is read only")
        << "D100.3"
        << "1" << QString()
        << "D100.3 is read only: writing one bit of D100 would read and write the whole word, "
           "and undo what the program changes in between; write D100 instead";
    QTest::newRow("no force reaches M8256")
        << "M8256"
        << "0" << QString()
        << "M8256 is read only: the controller forces M8000-M8255 through the base commands, "
           "and none above";
}

void tst_Points::writes() {
    QFETCH(QString, point);
    QFETCH(QString, value);
    QFETCH(QString, write);
    QString why;
    const Point target = pointOf(point.toLatin1().constData());
    const auto made = pointWrite(target, value, &why);
    QCOMPARE(bool(made), !write.isEmpty());
    if (!made) {
        QTEST(why, "why");
        return;
    }
    if (target.isBit()) {
        QVERIFY(made->force);
        QCOMPARE(made->forceAddress, target.forceAddress);
        QCOMPARE(made->on ? QStringLiteral("on") : QStringLiteral("off"), write);
    } else {
        QVERIFY(!made->force);
        QCOMPARE(made->span, target.span);
        QCOMPARE(QString::fromStdString(made->data), write);
    }
}

void tst_Points::scales_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("data");    // the bytes as read, low address first
    QTest::addColumn<QString>("shown");   // scaledText
    QTest::addColumn<QString>("written"); // a value in the row's units ...
    QTest::addColumn<QString>("reading"); // ... as the reading written; empty: refused
    // clang-format off
    QTest::newRow("unscaled: as it reads") << "D100" << 1.0 << 0.0 << -1 << "D204" << "1234" << "-5" << "-5";
    QTest::newRow("a tenth")               << "D100" << 0.1 << 0.0 << -1 << "EB00" << "23.5" << "23.5" << "235";
    QTest::newRow("decimals kept")         << "D100" << 0.1 << 0.0 << 2  << "EB00" << "23.50" << "-0.1" << "-1";
    QTest::newRow("no whole reading")      << "D100" << 0.1 << 0.0 << 1  << "EB00" << "23.5" << "23.55" << "";
    QTest::newRow("no number")             << "D100" << 0.1 << 0.0 << 1  << "EB00" << "23.5" << "warm" << "";
    QTest::newRow("offset, 4-20 mA")       << "D100" << 0.01 << -40.0 << 1 << "D007" << "-20.0" << "0" << "4000";
    QTest::newRow("decimals alone")        << "D100" << 1.0 << 0.0 << 1  << "D204" << "1234.0" << "7" << "7";
    QTest::newRow("int32")                 << "C200:int32" << 0.5 << 0.0 << -1 << "A0860100" << "50000" << "50000.5" << "100001";
    QTest::newRow("float")                 << "D0:float" << 2.0 << 1.0 << -1 << "0000C03F" << "4" << "4" << "1.5";
    QTest::newRow("a float no number")     << "D0:float" << 2.0 << 0.0 << -1 << "0000C07F" << "nan" << "1" << "0.5";
    // clang-format on
}

void tst_Points::scales() {
    QFETCH(QString, device);
    QFETCH(QString, data);
    QFETCH(QString, reading);
    Point point = pointOf(device.toLatin1().constData());
    QFETCH(double, gain);
    QFETCH(double, offset);
    QFETCH(int, decimals);
    point.gain = gain;
    point.offset = offset;
    point.decimals = decimals;
    QCOMPARE(viewRefusal(point), QString());
    QTEST(scaledText(point, data.toStdString()), "shown");
    QFETCH(QString, written);
    QString why;
    const auto unscaled = unscaledText(point, written, &why);
    QCOMPARE(unscaled.value_or(QString()), reading);
    QCOMPARE(why.isEmpty(), !reading.isEmpty());
    if (unscaled) {
        QVERIFY2(pointWrite(point, *unscaled, &why), qPrintable(why));
    }
}

void tst_Points::limits_data() {
    QTest::addColumn<QVariant>("low");
    QTest::addColumn<QVariant>("high");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("event");
    const QVariant none;
    const int within = int(LimitState::Within), below = int(LimitState::Below),
              above = int(LimitState::Above);
    // clang-format off
    QTest::newRow("within")        << QVariant(20.0) << QVariant(100.0) << 50.0  << within << "D100 Oven 50 °C within the limits again";
    QTest::newRow("on the limit")  << QVariant(20.0) << QVariant(100.0) << 100.0 << within << "D100 Oven 100 °C within the limits again";
    QTest::newRow("above")         << QVariant(20.0) << QVariant(100.0) << 100.5 << above  << "D100 Oven 100.5 °C above the high limit 100 °C";
    QTest::newRow("below")         << QVariant(20.0) << QVariant(100.0) << -3.0  << below  << "D100 Oven -3 °C below the low limit 20 °C";
    QTest::newRow("a high only")   << none           << QVariant(100.0) << -1e9  << within << "D100 Oven -1000000000 °C within the limits again";
    QTest::newRow("a low only")    << QVariant(20.0) << none            << 1e9   << within << "D100 Oven 1000000000 °C within the limits again";
    // clang-format on
}

void tst_Points::limits() {
    QFETCH(QVariant, low);
    QFETCH(QVariant, high);
    QFETCH(double, value);
    Point point = pointOf("D100");
    point.label = QStringLiteral("Oven");
    point.unit = QStringLiteral("°C");
    if (low.isValid()) {
        point.low = low.toDouble();
    }
    if (high.isValid()) {
        point.high = high.toDouble();
    }
    const auto state = limitState(point, value);
    QTEST(int(state), "state");
    QTEST(limitEvent(point, state, numberText(point, value)), "event");
}

void tst_Points::ranges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names"); // the rows' typed names; empty: refused
    QTest::addColumn<QString>("why");
    const auto names = [](const QString& letters, int from, int to, int base = 10,
                          const QString& type = QString()) {
        QStringList list;
        for (int n = from; n <= to; ++n) {
            list << letters + QString::number(n, base) + type;
        }
        return list;
    };
    QTest::newRow("20 registers") << "D100-D119" << names("D", 100, 119, 10, ":int16") << QString();
    QTest::newRow("16 relays") << "M0-M15" << names("M", 0, 15) << QString();
    QTest::newRow("outputs count in octal") << "y0-y17" << names("Y", 0, 15, 8) << QString();
    QTest::newRow("special relays") << "M8000-M8015" << names("M", 8000, 8015) << QString();
    QTest::newRow("over both maps of special relays")
        << "M8254-M8257" << names("M", 8254, 8257) << QString();
    QTest::newRow("contacts") << "TS0-TS7" << names("TS", 0, 7) << QString();
    QTest::newRow("one device") << "D5-D5" << names("D", 5, 5, 10, ":int16") << QString();
    QTest::newRow("registers over both maps")
        << "D510-D513" << names("D", 510, 513, 10, ":int16") << QString();
    QTest::newRow("floats, two registers each")
        << "D0-D7:float" << QStringList{"D0:float", "D2:float", "D4:float", "D6:float"}
        << QString();
    QTest::newRow("counters of both sizes")
        << "C198-C201" << QStringList{"C198:int16", "C199:int16", "C200:int32", "C201:int32"}
        << QString();
    const QStringList none;
    QTest::newRow("past the registers, refused whole")
        << "D8500-D8520" << none << "'D8500-D8520': 'D8520' is outside D0-D8511";
    QTest::newRow("past the relays")
        << "M1530-M1540" << none << "'M1530-M1540': 'M1540' is outside M0-M1535, M8000-M8511";
    QTest::newRow("over the gap below the special relays")
        << "M1530-M8005" << none << "'M1530-M8005' is 6476 rows: a range adds at most 256";
    QTest::newRow("past the outputs")
        << "Y370-Y400" << none << "'Y370-Y400': 'Y400' is outside Y0-Y377";
    QTest::newRow("octal digits") << "Y0-Y18" << none
                                  << "'Y0-Y18': 'Y18': Y counts in octal (Y0-Y7, Y10-Y17 ...)";
    const QString noRange = QStringLiteral("is no range: it runs from a device to a later one "
                                           "of the same kind (D100-D119, M0-M15, Y0-Y17)");
    QTest::newRow("backwards") << "D119-D100" << none << "'D119-D100' " + noRange;
    QTest::newRow("two kinds") << "D100-M5" << none << "'D100-M5' " + noRange;
    QTest::newRow("bits of a word") << "D100.0-D100.7" << none << "'D100.0-D100.7' " + noRange;
    QTest::newRow("no last") << "D100-" << none
                             << "'D100-': '' is no device: a bit device (X0, Y0, M8, S0, TS0, "
                                "CS0 ...), a word device (D0-D8511, T0-T255, C0-C255), or where "
                                "a byte is meant a 4-hex-digit address";
    QTest::newRow("too many rows")
        << "D0-D999" << none << "'D0-D999' is 1000 rows: a range adds at most 256";
    QTest::newRow("a type on bits")
        << "M0-M7:int16" << none << "'M0-M7:int16': 'M0:int16': a bit device takes no type";
}

void tst_Points::ranges() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QVERIFY(isPointRange(text));
    QString why;
    const auto points = parsePointRange(text, &why);
    QCOMPARE(bool(points), !names.isEmpty());
    if (!points) {
        QTEST(why, "why");
        return;
    }
    QStringList typed;
    for (const Point& point : *points) {
        typed << point.typedName();
    }
    QCOMPARE(typed, names);
}

void tst_Points::listTakesARange() {
    QString why;
    const auto list = pointListFrom(
        R"({"format": "lampbench-list", "version": 1, "rows": [
            {"device": "D100-D103", "type": "uint16", "label": "Zone", "unit": "°C", "gain": 0.1},
            {"device": "Y0-Y7", "label": "Valves"}, {"device": "M8000"}]})",
        &why);
    QVERIFY2(list, qPrintable(why));
    QCOMPARE(list->size(), 4 + 8 + 1);
    QCOMPARE(list->at(3).typedName(), QStringLiteral("D103:uint16"));
    QCOMPARE(list->at(3).label, QStringLiteral("Zone"));
    QCOMPARE(list->at(3).gain, 0.1);
    QCOMPARE(list->at(11).name, QStringLiteral("Y7"));
    QCOMPARE(list->at(12).name, QStringLiteral("M8000"));
    // A range past its kind refuses the list whole.
    QVERIFY(!pointListFrom(R"({"format": "lampbench-list", "version": 1, "rows": [
            {"device": "D0"}, {"device": "T250-T260"}]})",
                           &why));
    QCOMPARE(why, QStringLiteral("row 2: 'T250-T260': 'T260' is outside T0-T255"));
    // Saved, it is its rows.
    const auto again = pointListFrom(pointListText(*list), &why);
    QVERIFY(again);
    QCOMPARE(again->size(), list->size());
}

void tst_Points::listKeepsTheTrendsLook() {
    // The trend's look of a row goes into the list and comes back; a row drawn as by default
    // writes none, and a list without it (an earlier version's) reads as drawn by default.
    QString why;
    const auto list = pointListFrom(
        R"({"format": "lampbench-list", "version": 1, "rows": [
            {"device": "D100", "trend": {"axis": "right", "colour": "#1F77B4"}},
            {"device": "Y0-Y1", "trend": {"hidden": true}}, {"device": "D102"}]})",
        &why);
    QVERIFY2(list, qPrintable(why));
    QCOMPARE(list->size(), 4);
    QCOMPARE(list->at(0).trend, (TrendLook{true, false, QStringLiteral("#1f77b4")}));
    QCOMPARE(list->at(1).trend, (TrendLook{false, true, QString()}));
    QCOMPARE(list->at(2).trend, (TrendLook{false, true, QString()}));
    QCOMPARE(list->at(3).trend, TrendLook());
    const QByteArray text = pointListText(*list);
    const auto again = pointListFrom(text, &why);
    QVERIFY2(again, qPrintable(why));
    for (qsizetype i = 0; i < list->size(); ++i) {
        QCOMPARE(again->at(i).trend, list->at(i).trend);
    }
    QCOMPARE(text.count("\"trend\""), 3);
}

void tst_Points::columns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows"); // "name|label"
    QTest::addColumn<QStringList>("unread");
    QTest::newRow("a column of names") << "D100\nY3\nM8000\n"
                                       << QStringList{"D100|", "Y3|", "M8000|"} << QStringList();
    QTest::newRow("labels beside them, tab-separated")
        << "D100\t炉温\r\nY3\t泵\r\n"
        << QStringList{"D100|炉温", "Y3|泵"} << QStringList();
    QTest::newRow("comma-separated, quoted as CSV quotes")
        << "D100,\"Oven, top\"\nY3,\"say \"\"go\"\"\"\n"
        << QStringList{"D100|Oven, top", "Y3|say \"go\""} << QStringList();
    QTest::newRow("a header names the columns, in any order")
        << "Comment,Device\nPump,Y3\n"
        << QStringList{"Y3|Pump"} << QStringList();
    QTest::newRow("a header in Chinese under a title") << "PLC1\n软元件\t注释\nX0\t启动\n"
                                                       << QStringList{"X0|启动"} << QStringList();
    QTest::newRow("a range in a cell")
        << "D100-D102\tZone\n"
        << QStringList{"D100|Zone", "D101|Zone", "D102|Zone"} << QStringList();
    QTest::newRow("blank lines and empty cells passed over")
        << "\n\nD100\n\t只有注释\n"
        << QStringList{"D100|"} << QStringList();
    QTest::newRow("unread devices listed, the rest taken")
        << "Q5\tbad\nD100\tok\nK4M0\tword of bits\nX8\n"
        << QStringList{"D100|ok"} << QStringList{"Q5", "K4M0", "X8"};
}

void tst_Points::columns() {
    QFETCH(QString, text);
    QFETCH(QStringList, unread);
    const ColumnRows read = rowsFromColumns(text);
    QStringList rows;
    for (const Point& point : read.points) {
        rows << point.name + QLatin1Char('|') + point.label;
    }
    QTEST(rows, "rows");
    QCOMPARE(read.unread, unread);
}

void tst_Points::columnsCopiedOutComeBack() {
    QList<Point> points{pointOf("D0:float"), pointOf("Y3"), pointOf("M8000")};
    points[0].label = QStringLiteral("Oven, top");
    points[1].label = QStringLiteral("Pump\tA");
    const QString text = columnsOfRows(points);
    QCOMPARE(text, QStringLiteral("D0:float\tOven, top\nY3\tPump A\nM8000\t\n"));
    const ColumnRows again = rowsFromColumns(text);
    QCOMPARE(again.points.size(), 3);
    QCOMPARE(again.points[0].typedName(), QStringLiteral("D0:float"));
    QCOMPARE(again.points[0].label, QStringLiteral("Oven, top"));
    QVERIFY(again.unread.isEmpty());
}

void tst_Points::commentFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("unread");
    // Written with the encodings' own tables (Python's cp932 and gbk codecs), not Qt's.
    QTest::newRow("Shift-JIS, as a Japanese package exports")
        << QByteArray::fromHex("8366836f834383582c83528381839383670d0a58302c8b4e93ae83588343"
                               "836283600d0a4d383030302c895e935d92860d0a")
        << "Shift_JIS" << QStringList{"X0|起動スイッチ", "M8000|運転中"} << QStringList();
    QTest::newRow("GBK, as a Chinese package exports")
        << QByteArray::fromHex("c8edd4aabcfe2cd7a2cacd0d0a58302cc6f4b6afb0b4c5a50d0a59302cd4cb"
                               "d0d00d0a51352cb4edcef30d0a")
        << "GBK" << QStringList{"X0|启动按钮", "Y0|运行"} << QStringList{"Q5"};
    // Kanji alone read as GBK too, as characters no Chinese text holds.
    QTest::newRow("Shift-JIS without kana")
        << QByteArray::fromHex("58302c895e935d8f8094f50d0a") << "Shift_JIS"
        << QStringList{"X0|運転準備"} << QStringList();
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Device,Comment\nY3,泵\n").toUtf8()
        << "UTF-8" << QStringList{"Y3|泵"} << QStringList();
    QTest::newRow("UTF-8 without one") << QStringLiteral("D100\t炉温\n").toUtf8() << "UTF-8"
                                       << QStringList{"D100|炉温"} << QStringList();
}

void tst_Points::commentFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, unread);
    QString encoding;
    const QString text = decodeCommentFile(bytes, &encoding);
    QTEST(encoding, "encoding");
    const ColumnRows read = rowsFromColumns(text);
    QStringList rows;
    for (const Point& point : read.points) {
        rows << point.name + QLatin1Char('|') + point.label;
    }
    QTEST(rows, "rows");
    QCOMPARE(read.unread, unread);
}

void tst_Points::bitAlarms_data() {
    QTest::addColumn<int>("alarm"); // BitAlarm
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("state"); // LimitState
    QTest::addColumn<QString>("event");
    const int whenOn = int(BitAlarm::WhenOn);
    const int whenOff = int(BitAlarm::WhenOff);
    const int alarm = int(LimitState::Alarm);
    const int within = int(LimitState::Within);
    QTest::newRow("in alarm when on, on")
        << whenOn << true << "报警" << alarm << "X3 门 报警: alarm";
    QTest::newRow("in alarm when on, off")
        << whenOn << false << "正常" << within << "X3 门 正常: alarm cleared";
    QTest::newRow("in alarm when off, off")
        << whenOff << false << "正常" << alarm << "X3 门 正常: alarm";
    QTest::newRow("in alarm when off, on")
        << whenOff << true << "报警" << within << "X3 门 报警: alarm cleared";
    QTest::newRow("no alarm") << int(BitAlarm::None) << true << "报警" << within << "";
}

void tst_Points::bitAlarms() {
    QFETCH(int, alarm);
    QFETCH(bool, on);
    QFETCH(int, state);
    QFETCH(QString, event);
    Point point = pointOf("X3");
    point.label = QStringLiteral("门");
    point.onText = QStringLiteral("报警");
    point.offText = QStringLiteral("正常");
    point.alarm = BitAlarm(alarm);
    QVERIFY(viewRefusal(point).isEmpty());
    QTEST(bitText(point, on), "shown");
    QCOMPARE(hasLimits(point), point.alarm != BitAlarm::None);
    if (!hasLimits(point)) {
        return;
    }
    const LimitState now = limitState(point, on ? 1 : 0);
    QCOMPARE(int(now), state);
    QCOMPARE(limitEvent(point, now, QStringLiteral("1")), event);
    // Kept in a list, and taken back.
    QString why;
    const auto again = pointListFrom(pointListText({point}), &why);
    QVERIFY2(again, qPrintable(why));
    QCOMPARE(again->first().onText, point.onText);
    QCOMPARE(again->first().offText, point.offText);
    QCOMPARE(again->first().alarm, point.alarm);
    // Without texts a bit reads 1 and 0.
    QCOMPARE(bitText(pointOf("X3"), on), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void tst_Points::listKeepsEveryRow() {
    Point oven = pointOf("D100");
    oven.label = QStringLiteral("炉温, 上");
    oven.unit = QStringLiteral("°C");
    oven.gain = 0.1;
    oven.offset = -5;
    oven.decimals = 1;
    oven.low = 20;
    oven.high = 250.5;
    Point pump = pointOf("Y3");
    pump.label = QStringLiteral("Pump");
    const Point counter = pointOf("C200");
    const Point level = pointOf("D0:float");
    const Point code = pointOf("T5:hex");
    const QList<Point> points{oven, pump, counter, level, code};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.json"));
    QString why;
    QVERIFY2(writePointList(path, points, &why), qPrintable(why));
    const auto read = readPointList(path, &why);
    QVERIFY2(read, qPrintable(why));
    QCOMPARE(read->size(), points.size());
    for (int i = 0; i < points.size(); ++i) {
        const Point& was = points[i];
        const Point& is = read->at(i);
        QCOMPARE(is.typedName(), was.typedName());
        QCOMPARE(is.span.address, was.span.address);
        QCOMPARE(is.label, was.label);
        QCOMPARE(is.unit, was.unit);
        QCOMPARE(is.gain, was.gain);
        QCOMPARE(is.offset, was.offset);
        QCOMPARE(is.decimals, was.decimals);
        QCOMPARE(is.low, was.low);
        QCOMPARE(is.high, was.high);
    }
    // A file already there is replaced whole, or not at all: a folder in its place stays.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
    QVERIFY(!writePointList(dir.filePath(QStringLiteral("taken.json")), points, &why));
    QVERIFY(!why.isEmpty());
}

void tst_Points::listRefusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why"); // empty: the list opens
    const QByteArray head = R"({"format": "lampbench-list", "version": 1, "rows": [)";
    // clang-format off
    QTest::newRow("an empty list")      << head + "]}" << "";
    QTest::newRow("keys of later")      << head + R"({"device": "D1", "colour": "red"}], "view": 2})" << "";
    QTest::newRow("a type of its own")  << head + R"({"device": "d0", "type": "float"}]})" << "";
    QTest::newRow("a bit as a bit")     << head + R"({"device": "Y3", "type": "bit"}]})" << "";
    QTest::newRow("no JSON")            << QByteArray("D100\nD101\n") << "no list of devices: ";
    QTest::newRow("JSON of another")    << QByteArray(R"({"rows": []})") << "no list of devices";
    QTest::newRow("a later version")    << QByteArray(R"({"format": "lampbench-list", "version": 2, "rows": []})")
                                        << "a list of version 2; this program reads version 1";
    QTest::newRow("no device")          << head + R"({"label": "Oven"}]})" << "row 1: no device";
    QTest::newRow("no row")             << head + R"({"device": "D1"}, 7]})" << "row 2: no object";
    QTest::newRow("no such device")     << head + R"({"device": "Q7"}]})" << "row 1: ";
    QTest::newRow("a type that does not fit") << head + R"({"device": "C200", "type": "int16"}]})" << "row 1: ";
    QTest::newRow("an unknown type")    << head + R"({"device": "D1", "type": "real"}]})" << "row 1: unknown type 'real'";
    QTest::newRow("a label no text")    << head + R"({"device": "D1", "label": 5}]})" << "row 1: label is no text";
    QTest::newRow("a gain no number")   << head + R"({"device": "D1", "gain": "x"}]})" << "row 1: gain is no number";
    QTest::newRow("a gain of 0")        << head + R"({"device": "D1", "gain": 0}]})" << "row 1: a gain of 0 shows every reading alike";
    QTest::newRow("decimals of 10")     << head + R"({"device": "D1", "decimals": 10}]})" << "row 1: decimals must be from 0 to 9";
    QTest::newRow("decimals of 1.5")    << head + R"({"device": "D1", "decimals": 1.5}]})" << "row 1: decimals is no whole number";
    QTest::newRow("a scale on a bit")   << head + R"({"device": "Y3", "gain": 2}]})" << "row 1: a scale, decimals and limits are for numbers, not for a bit";
    QTest::newRow("limits on hex")      << head + R"({"device": "D1", "type": "hex", "high": 5}]})" << "row 1: a scale, decimals and limits are for numbers, not for hex";
    QTest::newRow("low above high")     << head + R"({"device": "D1", "low": 5, "high": 4}]})" << "row 1: the low limit is above the high limit";
    QTest::newRow("a bit's texts")      << head + R"({"device": "Y3", "on": "运行", "off": "停止", "alarm": "off"}]})" << "";
    QTest::newRow("texts on a word")    << head + R"({"device": "D1", "on": "运行"}]})" << "row 1: ON and OFF texts and an alarm are for a bit, not for a word";
    QTest::newRow("an alarm on a word") << head + R"({"device": "D1", "alarm": "on"}]})" << "row 1: ON and OFF texts and an alarm are for a bit, not for a word";
    QTest::newRow("an unknown alarm")   << head + R"({"device": "Y3", "alarm": "high"}]})" << "row 1: alarm is none of on, off, none";
    QTest::newRow("an ON text no text") << head + R"({"device": "Y3", "on": 1}]})" << "row 1: on is no text";
    QTest::newRow("limits on a bit")    << head + R"({"device": "Y3", "high": 0.5}]})" << "row 1: a scale, decimals and limits are for numbers, not for a bit";
    QTest::newRow("a trend's look")     << head + R"({"device": "D1", "trend": {"axis": "right", "hidden": true, "colour": "#D62728"}}]})" << "";
    QTest::newRow("a trend no object")  << head + R"({"device": "D1", "trend": "right"}]})" << "row 1: trend is no object";
    QTest::newRow("an unknown axis")    << head + R"({"device": "D1", "trend": {"axis": "top"}}]})" << "row 1: trend axis is neither left nor right";
    QTest::newRow("a colour by name")   << head + R"({"device": "D1", "trend": {"colour": "red"}}]})" << "row 1: trend colour is no #rrggbb";
    QTest::newRow("hidden no truth")    << head + R"({"device": "D1", "trend": {"hidden": 1}}]})" << "row 1: trend hidden is neither true nor false";
    // clang-format on
}

void tst_Points::listRefusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    QString refusal;
    const auto list = pointListFrom(text, &refusal);
    QCOMPARE(bool(list), why.isEmpty());
    QVERIFY2(why.isEmpty() ? refusal.isEmpty() : refusal.startsWith(why), qPrintable(refusal));
}

QTEST_APPLESS_MAIN(tst_Points)
#include "tst_points.moc"
