// SPDX-License-Identifier: MIT
#include "cli/CliTargets.h"

#include "cli/CliDevices.h"
#include "cli/ResultLine.h"
#include "link/Ascii.h"
#include "link/ByteCommands.h"
#include "link/Hex.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The contacts of timers and counters, TS0 and CS0: their byte, as T0 and C0 name it for
// the link's address tables.
QString contactName(const QString& text) {
    const QString upper = text.toUpper();
    if (upper.size() > 2 &&
        (upper.startsWith(QLatin1String("TS")) || upper.startsWith(QLatin1String("CS")))) {
        return upper.left(1) + upper.mid(2);
    }
    return QString();
}

} // namespace

std::optional<Target> byteTarget(const QString& text, int index) {
    const QString contact = contactName(text);
    const QString upper = text.toUpper();
    // T and C name the values of timers and counters here; their contacts are TS and CS.
    if (contact.isEmpty() &&
        (upper.startsWith(QLatin1Char('T')) || upper.startsWith(QLatin1Char('C')))) {
        return std::nullopt;
    }
    const auto device = byteDevice(contact.isEmpty() ? text : contact);
    if (!device) {
        return std::nullopt;
    }
    Target target;
    target.kind = Target::Kind::Byte;
    const std::uint32_t address = QString::fromStdString(device->address).toUInt(nullptr, 16) +
                                  static_cast<std::uint32_t>(index);
    target.span = {false, address, 1};
    QString label = byteLabel(contact.isEmpty() ? text : contact, index);
    if (!contact.isEmpty()) {
        label.replace(QRegularExpression(QStringLiteral("([TC])(\\d)")), QStringLiteral("\\1S\\2"));
    }
    target.label = label;
    return target;
}

std::optional<QList<Target>> targetsOf(const QString& name, int count,
                                       std::optional<ValueType> type, QString* why) {
    QList<Target> targets;
    const auto word = findWordDevice(name.toStdString());
    if (!word) {
        for (int i = 0; i < count; ++i) {
            const auto byte = byteTarget(name, i);
            if (!byte) {
                *why = QStringLiteral("'%1' is no device: a byte device (X0, Y0, M8, S0, TS0, "
                                      "CS0 ...), a 4-hex-digit address, or a word device "
                                      "(D0-D8511, T0-T255, C0-C255)")
                           .arg(name);
                return std::nullopt;
            }
            targets << *byte;
        }
        if (count > kMaxFrameBytes) {
            *why =
                QStringLiteral("COUNT '%1' is more bytes than %2").arg(count).arg(kMaxFrameBytes);
            return std::nullopt;
        }
        const Span last = targets.last().span;
        if (last.address > 0xFFFF) {
            *why = QStringLiteral("'%1' and %2 bytes run past the memory").arg(name).arg(count);
            return std::nullopt;
        }
        return targets;
    }
    const ValueType valueType = type.value_or(defaultValueType(*word));
    const auto bytes = valueBytes(valueType, *word);
    if (!bytes) {
        *why =
            QStringLiteral("'%1' holds 32 bits: %2 does not fit it (int32, uint32, float, hex)")
                .arg(QString::fromStdString(word->name()), QLatin1String(valueTypeName(valueType)));
        return std::nullopt;
    }
    const auto devicesPerValue = static_cast<std::uint32_t>(*bytes / word->bytes);
    for (int i = 0; i < count; ++i) {
        const auto device = wordDeviceAfter(*word, static_cast<std::uint32_t>(i) * devicesPerValue);
        const auto lastOfIt =
            wordDeviceAfter(*word, (static_cast<std::uint32_t>(i) + 1) * devicesPerValue - 1);
        if (!device || !lastOfIt) {
            *why = QStringLiteral("'%1' and %2 values of %3 run past %4's range")
                       .arg(name)
                       .arg(count)
                       .arg(QLatin1String(valueTypeName(valueType)))
                       .arg(QString::fromStdString(word->name()));
            return std::nullopt;
        }
        Target target;
        target.kind = Target::Kind::Word;
        target.label = QString::fromStdString(device->name());
        target.device = *device;
        target.type = valueType;
        target.span = {device->extended, device->address, *bytes};
        targets << target;
    }
    return targets;
}

QString resultLine(const Target& target, const std::string& data, bool json, const QString& time) {
    if (target.kind == Target::Kind::Byte) {
        const int value = QString::fromStdString(data).toInt(nullptr, 16);
        return byteLine(target.label, QString::fromStdString(hexAddress(target.span.address)),
                        value, json, time);
    }
    const QString hex = QString::fromStdString(bigEndianHex(data));
    const QString value = QString::fromStdString(formatValue(data, target.type));
    QString line;
    if (json) {
        QJsonObject object{{QStringLiteral("device"), target.label},
                           {QStringLiteral("type"), QLatin1String(valueTypeName(target.type))},
                           {QStringLiteral("hex"), hex}};
        if (target.type == ValueType::Hex) {
            object.insert(QStringLiteral("value"), hex);
        } else {
            object.insert(QStringLiteral("value"), value.toDouble());
        }
        if (!time.isEmpty()) {
            object.insert(QStringLiteral("time"), time);
        }
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    line = target.type == ValueType::Hex
               ? QStringLiteral("%1 = 0x%2").arg(target.label, hex)
               : QStringLiteral("%1 = %2 (0x%3)").arg(target.label, value, hex);
    return time.isEmpty() ? line : time + QLatin1Char(' ') + line;
}
