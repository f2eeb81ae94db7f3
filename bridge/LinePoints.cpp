// SPDX-License-Identifier: MIT
#include "bridge/LinePoints.h"

#include "link/DeviceName.h"
#include "link/MFindAddr_Bit.h"

#include <QDateTime>

namespace {

bool countsInOctal(char letter) {
    return letter == 'X' || letter == 'Y';
}

QString bitName(char letter, std::uint32_t value) {
    return QString(QLatin1Char(letter)) + QString::number(value, countsInOctal(letter) ? 8 : 10);
}

// "Y0-Y7" or "TS0-TS7" split into its letters and its first bit's value.
std::optional<std::pair<QString, std::uint32_t>> firstBitOf(const QString& label) {
    const QString first = label.section(QLatin1Char('-'), 0, 0);
    qsizetype digits = 0;
    while (digits < first.size() && first[digits].isLetter()) {
        ++digits;
    }
    if (digits == 0 || digits == first.size()) {
        return std::nullopt;
    }
    const QString letters = first.left(digits);
    bool ok = false;
    const std::uint32_t value =
        first.mid(digits).toUInt(&ok, countsInOctal(letters[0].toLatin1()) ? 8 : 10);
    if (!ok) {
        return std::nullopt;
    }
    return std::pair{letters, value};
}

std::optional<ValueType> typeOf(const QString& entry, QString* why) {
    const QString typeName = entry.section(QLatin1Char(':'), 1);
    const auto type = valueTypeNamed(typeName.toStdString());
    if (!type) {
        *why = QStringLiteral("'%1': the type is none of int16, uint16, int32, uint32, float, "
                              "hex")
                   .arg(entry);
    }
    return type;
}

bool isAddress(const QString& name) {
    return !name.isEmpty() && name[0].isDigit();
}

} // namespace

QString pointName(const QString& text) {
    if (const auto word = findWordDevice(text.toStdString())) {
        return QString::fromStdString(word->name());
    }
    const auto parsed = parseDeviceName(text.toStdString());
    if (!parsed || FindAddr_Bit(text.toStdString()).empty()) {
        return QString();
    }
    return bitName(parsed->letter, countsInOctal(parsed->letter) ? parsed->octal : parsed->number);
}

std::optional<QList<Point>> pointsOf(const QString& entry, QString* why) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0);
    const bool typed = entry.contains(QLatin1Char(':'));
    QList<Point> points;
    if (isAddress(name)) {
        *why = QStringLiteral("'%1' is an address; the bridge reads devices (X0, Y0, M8, S0, "
                              "TS0, CS0, D100, T5, C200)")
                   .arg(entry);
        return std::nullopt;
    }
    if (const auto byte = byteTarget(name)) {
        if (typed) {
            *why = QStringLiteral("'%1': a byte device is published bit by bit and takes no "
                                  "type")
                       .arg(entry);
            return std::nullopt;
        }
        const auto first = firstBitOf(byte->label);
        if (!first) {
            *why = QStringLiteral("'%1' names no bits").arg(entry);
            return std::nullopt;
        }
        for (int bit = 0; bit < 8; ++bit) {
            Point point;
            point.span = byte->span;
            point.bit = bit;
            point.name =
                first->first + QString::number(first->second + static_cast<std::uint32_t>(bit),
                                               countsInOctal(first->first[0].toLatin1()) ? 8 : 10);
            points << point;
        }
        return points;
    }
    std::optional<ValueType> type;
    if (typed && !(type = typeOf(entry, why))) {
        return std::nullopt;
    }
    const auto targets = targetsOf(name, 1, type, why);
    if (!targets) {
        return std::nullopt;
    }
    const Target& target = targets->first();
    Point point;
    point.name = target.label;
    point.span = target.span;
    point.type = target.type;
    points << point;
    return points;
}

std::optional<QList<Writable>> writablesOf(const QString& entry, QString* why) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0);
    const bool typed = entry.contains(QLatin1Char(':'));
    QList<Writable> writables;
    if (const auto word = findWordDevice(name.toStdString())) {
        Writable writable;
        writable.word = *word;
        writable.name = QString::fromStdString(word->name());
        writable.type = defaultValueType(*word);
        if (typed) {
            const auto type = typeOf(entry, why);
            if (!type) {
                return std::nullopt;
            }
            writable.type = *type;
        }
        if (!valueBytes(writable.type, *word)) {
            *why = QStringLiteral("'%1': %2 does not fit %3")
                       .arg(entry, QLatin1String(valueTypeName(writable.type)), writable.name);
            return std::nullopt;
        }
        writables << writable;
        return writables;
    }
    const QString upper = name.toUpper();
    const bool bitDevice = !upper.isEmpty() && QStringLiteral("YMS").contains(upper[0]) &&
                           !isAddress(name) && byteTarget(name);
    if (!bitDevice || typed) {
        *why = QStringLiteral("'%1' cannot be written: the bridge writes Y, M and S bits and "
                              "word devices (D, T, C)")
                   .arg(entry);
        return std::nullopt;
    }
    QList<Point> bits = *pointsOf(name, why);
    for (const Point& bit : bits) {
        Writable writable;
        writable.name = bit.name;
        writable.address = FindAddr_Bit(bit.name.toStdString());
        writables << writable;
    }
    return writables;
}

QByteArray pointValue(const Point& point, const std::string& data) {
    if (point.isBit()) {
        bool ok = false;
        const int byte = QString::fromStdString(data.substr(0, 2)).toInt(&ok, 16);
        return (ok && (byte >> point.bit) & 1) ? "true" : "false";
    }
    const QByteArray value = QByteArray::fromStdString(formatValue(data, point.type));
    if (point.type == ValueType::Hex) {
        return '"' + value + '"';
    }
    // JSON has no infinities and no NaN.
    if (value.isEmpty() || value.contains("inf") || value.contains("nan")) {
        return "null";
    }
    return value;
}

QByteArray pointMessage(const Point& point, const QByteArray& value, const QString& ts) {
    QByteArray message = "{\"value\":" + value;
    if (!point.isBit()) {
        message += ",\"type\":\"" + QByteArray(valueTypeName(point.type)) + '"';
    }
    return message + ",\"ts\":\"" + ts.toLatin1() + "\"}";
}

QString messageTime() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}
