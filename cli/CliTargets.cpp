// SPDX-License-Identifier: MIT
#include "cli/CliTargets.h"

#include "cli/ResultLine.h"
#include "link/Address.h"
#include "link/ByteCommands.h"
#include "link/DeviceName.h"
#include "link/Hex.h"
#include "points/PointNames.h"
#include "points/PointRange.h"
#include "points/PointScale.h"
#include "points/PointValues.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool namesAByte(const QString& name) {
    return (!name.isEmpty() && name[0].isDigit()) || name.contains(QLatin1Char('-'));
}

// Whether `upper` is written as a counter or a register with its number ("C300", "D9999"),
// whether or not that device exists.
bool looksLikeAWordDevice(const QString& upper) {
    if (upper.size() < 2 || (upper[0] != u'C' && upper[0] != u'D')) {
        return false;
    }
    for (qsizetype i = 1; i < upper.size(); ++i) {
        if (!upper[i].isDigit()) {
            return false;
        }
    }
    return true;
}

// A 4-hex-digit address that begins with a letter ("FFFF", "a000", "D0A0") and names no
// device. One that is also a device's name (C100-C255, D100-D999) names that device, and one
// written as a device that does not exist (C256, C300) is that device's name, refused as such:
// `write C300 10` must not write byte C300.
std::optional<PointByte> addressBeginningWithALetter(const QString& name) {
    const QString upper = name.toUpper();
    if (upper.isEmpty() || upper[0].isDigit() || !isAddress(upper.toStdString()) ||
        looksLikeAWordDevice(upper)) {
        return std::nullopt;
    }
    QString ignored;
    if (parsePoint(upper, &ignored)) {
        return std::nullopt;
    }
    PointByte byte;
    byte.label = upper;
    byte.span = {false, upper.toUInt(nullptr, 16), 1};
    return byte;
}

std::optional<QList<Target>> byteTargets(const QString& name, const PointByte& first, int count,
                                         QString* why) {
    if (count > kMaxFrameBytes) {
        *why = QCoreApplication::translate("Cli", "COUNT '%1' is more bytes than %2")
                   .arg(count)
                   .arg(kMaxFrameBytes);
        return std::nullopt;
    }
    QList<Target> targets;
    for (int i = 0; i < count; ++i) {
        const auto byte = byteAfter(first, i);
        if (!byte) {
            const bool special = first.letters == u'M' && first.firstBit >= kFirstSpecialRelay;
            const QString end = first.isAddress() ? QCoreApplication::translate("Cli", "the memory")
                                : special
                                    ? QStringLiteral("M%1").arg(kLastSpecialRelay)
                                    : QString::fromStdString(kindRange(first.letters[0].toLatin1()))
                                          .section(QLatin1Char('-'), 1)
                                          .replace(first.letters[0], first.letters);
            *why = QCoreApplication::translate("Cli", "'%1' and %2 bytes run past %3")
                       .arg(name)
                       .arg(count)
                       .arg(end);
            return std::nullopt;
        }
        Target target;
        target.kind = Target::Kind::Byte;
        target.label = byte->label;
        target.span = byte->span;
        target.byte = *byte;
        target.byte.namedByBit = first.namedByBit;
        targets << target;
    }
    return targets;
}

std::optional<QList<Target>> wordTargets(const QString& name, const Point& first, int count,
                                         QString* why) {
    QList<Target> targets;
    const auto devicesPerValue = static_cast<std::uint32_t>(first.span.bytes / first.word.bytes);
    for (int i = 0; i < count; ++i) {
        const auto point = wordPointAfter(first, static_cast<std::uint32_t>(i) * devicesPerValue);
        if (!point) {
            *why =
                QCoreApplication::translate("Cli", "'%1' and %2 values of %3 run past %4's range")
                    .arg(name)
                    .arg(count)
                    .arg(QLatin1String(valueTypeName(first.type)))
                    .arg(first.name);
            return std::nullopt;
        }
        Target target;
        target.kind = Target::Kind::Word;
        target.label = point->name;
        target.span = point->span;
        target.point = *point;
        targets << target;
    }
    return targets;
}

} // namespace

std::optional<QList<Target>> targetsOf(const QString& name, int count,
                                       std::optional<ValueType> type, QString* why) {
    if (const auto address = addressBeginningWithALetter(name)) {
        return byteTargets(name, *address, count, why);
    }
    if (namesAByte(name)) {
        const auto byte = parseByte(name, why);
        if (byte) {
            return byteTargets(name, *byte, count, why);
        }
        // Not a byte's range: a range of devices, each a target (D100-D119, M0-M15).
        if (!isPointRange(name) || count != 1) {
            return std::nullopt;
        }
        const QString typed = type && !name.contains(QLatin1Char(':'))
                                  ? name + QLatin1Char(':') + QLatin1String(valueTypeName(*type))
                                  : name;
        const auto range = parsePointRange(typed, why);
        return range ? std::optional(targetsOfList(*range)) : std::nullopt;
    }
    const auto point = parsePoint(name, why);
    if (!point) {
        return std::nullopt;
    }
    if (point->isWordBit()) {
        if (count != 1) {
            *why = QCoreApplication::translate("Cli", "'%1' is one bit of a word: it is read alone")
                       .arg(name);
            return std::nullopt;
        }
        return targetsOfList({*point});
    }
    if (point->isBit()) {
        PointByte byte = byteOf(*point);
        byte.namedByBit = true;
        return byteTargets(name, byte, count, why);
    }
    const auto typed = type ? pointAs(*point, *type, why) : point;
    return typed ? wordTargets(name, *typed, count, why) : std::nullopt;
}

QList<Target> targetsOfList(const QList<Point>& points) {
    QList<Target> targets;
    for (const Point& point : points) {
        Target target;
        target.kind = point.isBit() ? Target::Kind::Bit : Target::Kind::Word;
        target.label = point.name;
        target.span = point.span;
        target.point = point;
        targets << target;
    }
    return targets;
}

namespace {

// A point's name as a result line shows it: with its label, when a list gives it one, as
// the monitor shows it beside the device ("D100 Oven").
QString shownName(const Target& target) {
    return target.point.label.isEmpty() ? target.label
                                        : target.label + QLatin1Char(' ') + target.point.label;
}

// The label, when a list gives one, as a key of its own.
void insertLabel(QJsonObject& object, const Target& target) {
    if (!target.point.label.isEmpty()) {
        object.insert(QStringLiteral("label"), target.point.label);
    }
}

// A point shown in its own units: a scale, decimals or a unit.
bool inOwnUnits(const Point& point) {
    return takesScale(point) && (point.isScaled() || point.decimals >= 0 || !point.unit.isEmpty());
}

QString scaledLine(const Target& target, const std::string& data, bool json, const QString& time) {
    const Point& point = target.point;
    const QString value = scaledText(point, data);
    if (!json) {
        const QString unit = point.unit.isEmpty() ? QString() : QLatin1Char(' ') + point.unit;
        const QString line = QStringLiteral("%1 = %2%3 (%4)")
                                 .arg(shownName(target), value, unit, valueText(point, data));
        return time.isEmpty() ? line : time + QLatin1Char(' ') + line;
    }
    QJsonObject object{{QStringLiteral("device"), target.label},
                       {QStringLiteral("type"), QLatin1String(valueTypeName(point.type))}};
    const auto scaled = scaledReading(point, data);
    object.insert(QStringLiteral("value"), scaled ? QJsonValue(*scaled) : QJsonValue());
    const auto raw = readingNumber(point, data);
    object.insert(QStringLiteral("raw"), raw ? QJsonValue(*raw) : QJsonValue());
    if (!point.unit.isEmpty()) {
        object.insert(QStringLiteral("unit"), point.unit);
    }
    insertLabel(object, target);
    if (!time.isEmpty()) {
        object.insert(QStringLiteral("time"), time);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString bitLine(const Target& target, const std::string& data, bool json, const QString& time) {
    const QString value = valueText(target.point, data);
    // A bit with a text of its own for its state reads as it, its bit after it.
    const Point& point = target.point;
    const bool on = value == QLatin1String("1");
    const QString text = (on ? point.onText : point.offText);
    if (!json) {
        const QString shown =
            text.isEmpty() || value.isEmpty() ? value : QStringLiteral("%1 (%2)").arg(text, value);
        const QString line = QStringLiteral("%1 = %2").arg(shownName(target), shown);
        return time.isEmpty() ? line : time + QLatin1Char(' ') + line;
    }
    QJsonObject object{{QStringLiteral("device"), target.label},
                       {QStringLiteral("type"), QStringLiteral("bit")},
                       {QStringLiteral("value"), on}};
    if (!text.isEmpty() && !value.isEmpty()) {
        object.insert(QStringLiteral("text"), text);
    }
    insertLabel(object, target);
    if (!time.isEmpty()) {
        object.insert(QStringLiteral("time"), time);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QString resultLine(const Target& target, const std::string& data, bool json, const QString& time) {
    if (target.kind == Target::Kind::Bit) {
        return bitLine(target, data, json, time);
    }
    if (target.kind == Target::Kind::Word && inOwnUnits(target.point)) {
        return scaledLine(target, data, json, time);
    }
    if (target.kind == Target::Kind::Byte) {
        const int value = QString::fromStdString(data).toInt(nullptr, 16);
        return byteLine(target.label, QString::fromStdString(hexAddress(target.span.address)),
                        value, json, time);
    }
    const Point& point = target.point;
    if (!json) {
        const QString line =
            QStringLiteral("%1 = %2").arg(shownName(target), shownValue(point, data));
        return time.isEmpty() ? line : time + QLatin1Char(' ') + line;
    }
    const QString hex = QString::fromStdString(bigEndianHex(data));
    const QString value = valueText(point, data);
    QJsonObject object{{QStringLiteral("device"), target.label},
                       {QStringLiteral("type"), QLatin1String(valueTypeName(point.type))},
                       {QStringLiteral("hex"), hex}};
    if (point.type == ValueType::Hex) {
        object.insert(QStringLiteral("value"), hex);
    } else {
        object.insert(QStringLiteral("value"), value.toDouble());
    }
    insertLabel(object, target);
    if (!time.isEmpty()) {
        object.insert(QStringLiteral("time"), time);
    }
    QString line = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Qt writes a minus zero as 0; a float's -0 is a value of its own. "value" is the last key.
    if (point.type == ValueType::Float && value == QLatin1String("-0")) {
        line.replace(QLatin1String("\"value\":0}"), QLatin1String("\"value\":-0}"));
    }
    return line;
}
