// SPDX-License-Identifier: MIT
#include "panel/MonitorRows.h"

#include "link/ByteCommands.h"
#include "link/MFindAddr_Bit.h"
#include "panel/SettingsFile.h"

#include <QSettings>

namespace {

constexpr const char* kRowsKey = "monitor/rows";

} // namespace

QString MonitorRow::saved() const {
    return bit ? device : device + QLatin1Char(':') + QLatin1String(valueTypeName(type));
}

std::optional<MonitorRow> monitorRow(const QString& device, std::optional<ValueType> type) {
    const QString upper = device.trimmed().toUpper();
    MonitorRow row;
    if (const auto word = findWordDevice(upper.toStdString())) {
        row.type = type.value_or(defaultValueType(*word));
        const auto bytes = valueBytes(row.type, *word);
        if (!bytes) {
            return std::nullopt;
        }
        row.device = QString::fromStdString(word->name());
        row.span = {word->extended, word->address, *bytes};
        return row;
    }
    const bool bitLetter = !upper.isEmpty() && QStringLiteral("XYMS").contains(upper[0]);
    const std::string address = bitLetter ? FindAddr_Bit(upper.toStdString()) : std::string();
    if (address.empty() || type) {
        return std::nullopt;
    }
    const auto bit = static_cast<std::uint32_t>(std::stoul(address, nullptr, 16));
    row.device = upper;
    row.bit = true;
    row.bitAddress = address;
    row.bitOfByte = static_cast<int>(bit % 8);
    row.span = {false, bit / 8, 1};
    return row;
}

std::optional<MonitorRow> savedMonitorRow(const QString& saved) {
    const QString device = saved.section(QLatin1Char(':'), 0, 0);
    const QString typeName = saved.section(QLatin1Char(':'), 1);
    if (typeName.isEmpty()) {
        return monitorRow(device);
    }
    const auto type = valueTypeNamed(typeName.toStdString());
    return type ? monitorRow(device, type) : std::nullopt;
}

QStringList typesFor(const MonitorRow& row) {
    QStringList types;
    if (row.bit) {
        return types;
    }
    const auto word = findWordDevice(row.device.toStdString());
    for (const ValueType type : {ValueType::Int16, ValueType::UInt16, ValueType::Int32,
                                 ValueType::UInt32, ValueType::Float, ValueType::Hex}) {
        if (valueBytes(type, *word)) {
            types << QLatin1String(valueTypeName(type));
        }
    }
    return types;
}

QString rowValue(const MonitorRow& row, const MemoryImage& image) {
    const auto data = image.bytesOf(row.span);
    if (!data) {
        return QString();
    }
    if (row.bit) {
        const int byte = QString::fromStdString(*data).toInt(nullptr, 16);
        return (byte >> row.bitOfByte) & 1 ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString::fromStdString(formatValue(*data, row.type));
}

Outcome writeRow(MSComm& port, const MonitorRow& row, const QString& text) {
    const QString value = text.trimmed().toUpper();
    if (row.bit) {
        if (value == QLatin1String("1") || value == QLatin1String("ON")) {
            return forceBit(port, row.bitAddress, true);
        }
        if (value == QLatin1String("0") || value == QLatin1String("OFF")) {
            return forceBit(port, row.bitAddress, false);
        }
        return notSent();
    }
    const auto data = encodeValue(text.trimmed().toStdString(), row.type, row.span.bytes);
    return data ? writeSpan(port, row.span, *data) : notSent();
}

QList<MonitorRow> savedMonitorRows() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    QList<MonitorRow> rows;
    for (const QString& saved : settings.value(QLatin1String(kRowsKey)).toStringList()) {
        if (const auto row = savedMonitorRow(saved)) {
            rows << *row;
        }
    }
    return rows;
}

void saveMonitorRows(const QList<MonitorRow>& rows) {
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    QStringList saved;
    for (const MonitorRow& row : rows) {
        saved << row.saved();
    }
    settings.setValue(QLatin1String(kRowsKey), saved);
}
