// SPDX-License-Identifier: MIT
#include "points/PointBytes.h"

#include "link/Address.h"
#include "link/DeviceName.h"
#include "link/Hex.h"
#include "points/PointNames.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

bool countsInOctal(const QString& letters) {
    return letters == u'X' || letters == u'Y';
}

QString bitName(const QString& letters, std::uint32_t number) {
    return letters + QString::number(number, countsInOctal(letters) ? 8 : 10);
}

PointByte byteFrom(const QString& letters, std::uint32_t firstBit, const Span& span) {
    PointByte byte;
    byte.letters = letters;
    byte.firstBit = firstBit;
    byte.span = span;
    byte.label = bitName(letters, firstBit) + QLatin1Char('-') + bitName(letters, firstBit + 7);
    return byte;
}

std::uint32_t bitNumber(const Point& point, const QString& letters) {
    return point.name.mid(letters.size()).toUInt(nullptr, countsInOctal(letters) ? 8 : 10);
}

QString lettersOf(const Point& point) {
    return point.name.left(point.name.size() > 1 && point.name[1].isLetter() ? 2 : 1);
}

} // namespace

PointByte byteOf(const Point& point) {
    const QString letters = lettersOf(point);
    return byteFrom(letters, bitNumber(point, letters) / 8 * 8, point.span);
}

std::optional<PointByte> parseByte(const QString& text, QString* why) {
    const QString upper = text.toUpper();
    if (!upper.isEmpty() && upper[0].isDigit() && isAddress(upper.toStdString())) {
        PointByte byte;
        byte.label = upper;
        byte.span = {false, upper.toUInt(nullptr, 16), 1};
        return byte;
    }
    const qsizetype dash = upper.indexOf(QLatin1Char('-'));
    const QString first = dash < 0 ? text : text.left(dash);
    const auto bit = parsePoint(first, why, TimerCounterNames::Values);
    if (!bit) {
        return std::nullopt;
    }
    if (!bit->isBit() || bit->isWordBit()) {
        *why = QCoreApplication::translate(
                   "Points", "'%1' is a word device: a byte is named by a bit device (X0, Y0, "
                             "M8, S0, TS0, CS0 ...) or a 4-hex-digit address")
                   .arg(text);
        return std::nullopt;
    }
    PointByte byte = byteOf(*bit);
    if (dash < 0) {
        byte.namedByBit = true;
        return byte;
    }
    QString ignored;
    const auto last = parsePoint(text.mid(dash + 1), &ignored, TimerCounterNames::Values);
    const QString letters = lettersOf(*bit);
    const bool whole = last && last->isBit() && lettersOf(*last) == letters &&
                       bitNumber(*bit, letters) == byte.firstBit &&
                       bitNumber(*last, letters) == byte.firstBit + 7;
    if (!whole) {
        *why = QCoreApplication::translate(
                   "Points", "'%1' is no byte: a byte's range is eight devices from a "
                             "multiple of 8 (Y0-Y7, M8-M15, TS0-TS7)")
                   .arg(text);
        return std::nullopt;
    }
    return byte;
}

std::optional<PointByte> byteAfter(const PointByte& first, int index) {
    if (first.isAddress()) {
        const std::uint32_t address = first.span.address + static_cast<std::uint32_t>(index);
        if (address > 0xFFFF) {
            return std::nullopt;
        }
        PointByte byte;
        byte.label = QString::fromStdString(hexAddress(address));
        byte.span = {false, address, 1};
        return byte;
    }
    // The bytes of a kind lie one after the other, but the special relays leave the base
    // space after M8255: the byte is where its first bit is, if its last is a device too.
    const std::uint32_t firstBit = first.firstBit + 8 * static_cast<std::uint32_t>(index);
    QString why;
    const auto bit = parsePoint(bitName(first.letters, firstBit), &why);
    const auto lastBit = parsePoint(bitName(first.letters, firstBit + 7), &why);
    if (!bit || !lastBit || !bit->isBit()) {
        return std::nullopt;
    }
    return byteFrom(first.letters, firstBit, bit->span);
}

QList<Point> bitsOf(const PointByte& byte) {
    QList<Point> bits;
    if (byte.isAddress()) {
        return bits;
    }
    for (std::uint32_t i = 0; i < 8; ++i) {
        QString why;
        if (const auto bit = parsePoint(bitName(byte.letters, byte.firstBit + i), &why)) {
            bits << *bit;
        }
    }
    return bits;
}

std::optional<std::string> byteData(const QString& text) {
    bool ok = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    const bool plain = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [&](QChar c) {
        return hex ? QStringLiteral("0123456789abcdefABCDEF").contains(c) : c.isDigit();
    });
    const int value = digits.toInt(&ok, hex ? 16 : 10);
    if (!plain || !ok || value < 0 || value > 255) {
        return std::nullopt;
    }
    return hexByte(static_cast<std::uint32_t>(value));
}
