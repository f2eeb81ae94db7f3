// SPDX-License-Identifier: MIT
#include "points/PointNames.h"

#include "link/Address.h"
#include "link/DeviceName.h"
#include "link/MFindAddr_Bit.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The refusal of a name that names no device at all.
QString noDeviceText(const QString& text) {
    return QCoreApplication::translate(
               "Points", "'%1' is no device: a bit device (X0, Y0, M8, S0, TS0, CS0 ...), a "
                         "word device (D0-D8511, T0-T255, C0-C255), or where a byte is meant "
                         "a 4-hex-digit address")
        .arg(text);
}

// The word devices' rows as a user reads them, for the refusal of a number past them.
QString wordRange(QChar letter) {
    switch (letter.unicode()) {
    case 'D':
        return QStringLiteral("D0-D8511");
    case 'T':
        return QStringLiteral("T0-T255");
    default:
        return QStringLiteral("C0-C255");
    }
}

bool allDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<ValueType> typeNamed(const QString& text, const QString& typeName, QString* why) {
    const auto type = valueTypeNamed(typeName.toStdString());
    if (!type) {
        *why = QCoreApplication::translate(
                   "Points", "'%1': the type is none of int16, uint16, int32, uint32, float, "
                             "hex")
                   .arg(text);
    }
    return type;
}

// M8000-M8255 are read and forced through the base commands; M8256-M8511 are read only by
// the extended ones, and no force is sent to them.
Point specialRelay(const DeviceName& device) {
    const std::uint32_t offset = device.number - kFirstSpecialRelay;
    Point point;
    point.name = QStringLiteral("M%1").arg(device.number);
    point.bit = static_cast<int>(offset % 8);
    if (isBaseSpecialRelay(device)) {
        point.span = {false, kSpecialRelayByte + offset / 8, 1};
        point.forceAddress = FindAddr_Bit(point.name.toStdString());
        point.writable = true;
    } else {
        point.span = {true, kExtendedSpecialRelayByte + offset / 8, 1};
        point.writeRefusal =
            QCoreApplication::translate("Points", "%1 is read only: the controller forces M%2-M%3 "
                                                  "through the base commands, and none above")
                .arg(point.name)
                .arg(kFirstSpecialRelay)
                .arg(kLastBaseSpecialRelay);
    }
    return point;
}

std::optional<Point> bitPoint(const QString& text, const QString& letters, const QString& digits,
                              bool typed, QString* why) {
    const QChar letter = letters[0];
    const std::string name = QString(letter).append(digits).toStdString();
    const auto device = parseDeviceName(name);
    if (!device) {
        const bool octal = letter == u'X' || letter == u'Y';
        *why = octal && allDigits(digits)
                   ? QCoreApplication::translate("Points", "'%1': %2 counts in octal (%3, %4 ...)")
                         .arg(text, letter, QStringLiteral("%1%2-%1%3").arg(letter).arg(0).arg(7),
                              QStringLiteral("%1%2-%1%3").arg(letter).arg(10).arg(17))
                   : noDeviceText(text);
        return std::nullopt;
    }
    if (isSpecialRelay(*device)) {
        if (typed) {
            *why =
                QCoreApplication::translate("Points", "'%1': a bit device takes no type").arg(text);
            return std::nullopt;
        }
        return specialRelay(*device);
    }
    if (!withinItsKind(*device)) {
        QString range = QString::fromStdString(kindRange(device->letter));
        if (letter == u'M') {
            range += QStringLiteral(", M%1-M%2").arg(kFirstSpecialRelay).arg(kLastSpecialRelay);
        }
        if (letters.size() == 2) {
            range.replace(letter, letters);
        }
        *why = QCoreApplication::translate("Points", "'%1' is outside %2").arg(text, range);
        return std::nullopt;
    }
    if (typed) {
        *why = QCoreApplication::translate("Points", "'%1': a bit device takes no type").arg(text);
        return std::nullopt;
    }
    const std::string address = FindAddr_Bit(name);
    const auto bitAddress = static_cast<std::uint32_t>(std::stoul(address, nullptr, 16));
    const bool octal = letter == u'X' || letter == u'Y';
    Point point;
    point.name = letters + QString::number(octal ? device->octal : device->number, octal ? 8 : 10);
    point.span = {false, bitAddress / 8, 1};
    point.bit = static_cast<int>(bitAddress % 8);
    point.forceAddress = address;
    point.writable = letters == u'Y' || letters == u'M' || letters == u'S';
    return point;
}

// A bit of a data register, "D100.3" or "d100.a": the register, a dot and one hex digit.
std::optional<Point> wordBit(const QString& text, const QString& upper, bool typed, QString* why) {
    const QString device = upper.section(QLatin1Char('.'), 0, 0);
    const QString bitText = upper.section(QLatin1Char('.'), 1);
    bool hex = false;
    const int bit = bitText.size() == 1 ? bitText.toInt(&hex, 16) : -1;
    if (!hex || bit < 0) {
        *why = QCoreApplication::translate("Points",
                                           "'%1': the bit of a word is one hex digit, 0-F (D100.3)")
                   .arg(text);
        return std::nullopt;
    }
    if (!device.startsWith(u'D')) {
        *why = QCoreApplication::translate(
                   "Points", "'%1': a bit of a word is named on a data register (D100.3)")
                   .arg(text);
        return std::nullopt;
    }
    if (typed) {
        *why = QCoreApplication::translate("Points", "'%1': a bit device takes no type").arg(text);
        return std::nullopt;
    }
    const auto word = findWordDevice(device.toStdString());
    if (!word) {
        *why = allDigits(device.mid(1)) && device.size() <= 12
                   ? QCoreApplication::translate("Points", "'%1' is outside %2")
                         .arg(text, wordRange(u'D'))
                   : noDeviceText(text);
        return std::nullopt;
    }
    Point point;
    point.name = QString::fromStdString(word->name()) + QLatin1Char('.') + bitText;
    point.word = *word;
    // Words travel low byte first: bits 8-F are the second byte's.
    point.span = {word->extended, word->address + static_cast<std::uint32_t>(bit / 8), 1};
    point.bit = bit % 8;
    point.writeRefusal =
        QCoreApplication::translate(
            "Points", "%1 is read only: writing one bit of %2 would read and write the whole "
                      "word, and undo what the program changes in between; write %2 instead")
            .arg(point.name, QString::fromStdString(word->name()));
    return point;
}

// `point` read as `type`; a refusal names the point as `shownAs`, the text it came from.
std::optional<Point> typedAs(const Point& point, ValueType type, const QString& shownAs,
                             QString* why) {
    if (point.isBit()) {
        *why =
            QCoreApplication::translate("Points", "'%1': a bit device takes no type").arg(shownAs);
        return std::nullopt;
    }
    if (point.word.bytes == 4 && (type == ValueType::Int16 || type == ValueType::UInt16)) {
        *why = QCoreApplication::translate(
                   "Points", "'%1' holds 32 bits: %2 does not fit it (int32, uint32, float, hex)")
                   .arg(shownAs, QLatin1String(valueTypeName(type)));
        return std::nullopt;
    }
    const auto bytes = valueBytes(type, point.word);
    if (!bytes) {
        *why = QCoreApplication::translate("Points",
                                           "'%1': a value of %2 runs past %3, the last of its row")
                   .arg(shownAs, QLatin1String(valueTypeName(type)), point.name);
        return std::nullopt;
    }
    Point typed = point;
    typed.type = type;
    typed.span.bytes = *bytes;
    return typed;
}

std::optional<Point> wordPoint(const QString& text, const WordDevice& word,
                               std::optional<ValueType> type, QString* why) {
    Point point;
    point.name = QString::fromStdString(word.name());
    point.word = word;
    point.writable = true;
    point.type = defaultValueType(word);
    point.span = {word.extended, word.address, word.bytes};
    if (!type) {
        return point;
    }
    return typedAs(point, *type, text, why);
}

} // namespace

std::optional<Point> pointAs(const Point& point, ValueType type, QString* why) {
    return typedAs(point, type, point.name, why);
}

std::optional<Point> parsePoint(const QString& text, QString* why,
                                TimerCounterNames timersCounters) {
    const QString name = text.section(QLatin1Char(':'), 0, 0);
    const bool typed = text.contains(QLatin1Char(':'));
    const QString upper = name.toUpper();
    if (upper.isEmpty()) {
        *why = noDeviceText(text);
        return std::nullopt;
    }
    if (upper[0].isDigit()) {
        *why = isAddress(upper.toStdString())
                   ? QCoreApplication::translate(
                         "Points", "'%1' is an address: a point is named by its device (X0, "
                                   "Y0, M8, S0, TS0, CS0, D100, T5, C200)")
                         .arg(text)
                   : noDeviceText(text);
        return std::nullopt;
    }
    const QChar letter = upper[0];
    if (upper.contains(QLatin1Char('.'))) {
        return wordBit(text, upper, typed, why);
    }
    const bool timerCounter = letter == u'T' || letter == u'C';
    const bool contact = timerCounter && upper.size() > 2 && upper[1] == u'S';
    const bool value = timerCounter && upper.size() > 2 && upper[1] == u'N';
    if (contact || (timerCounter && !value && timersCounters == TimerCounterNames::Contacts)) {
        const qsizetype digits = contact ? 2 : 1;
        return bitPoint(text, QString(letter) + QLatin1Char('S'), upper.mid(digits), typed, why);
    }
    if (QStringLiteral("XYMS").contains(letter)) {
        return bitPoint(text, QString(letter), upper.mid(1), typed, why);
    }
    if (!timerCounter && letter != u'D') {
        *why = noDeviceText(text);
        return std::nullopt;
    }
    std::optional<ValueType> type;
    if (typed && !(type = typeNamed(text, text.section(QLatin1Char(':'), 1), why))) {
        return std::nullopt;
    }
    const auto word = findWordDevice(upper.toStdString());
    if (!word) {
        const QString digits = upper.mid(value ? 2 : 1);
        *why = allDigits(digits) && digits.size() <= 12
                   ? QCoreApplication::translate("Points", "'%1' is outside %2")
                         .arg(text, wordRange(letter))
                   : noDeviceText(text);
        return std::nullopt;
    }
    return wordPoint(text, *word, type, why);
}

std::optional<Point> wordPointAfter(const Point& first, std::uint32_t offset) {
    if (first.isBit()) {
        return std::nullopt;
    }
    const auto device = wordDeviceAfter(first.word, offset);
    if (!device) {
        return std::nullopt;
    }
    Point point = first;
    point.word = *device;
    point.name = QString::fromStdString(device->name());
    point.span = {device->extended, device->address, first.span.bytes};
    if (!valueBytes(first.type, *device)) {
        return std::nullopt;
    }
    return point;
}
