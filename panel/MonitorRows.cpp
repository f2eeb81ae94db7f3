// SPDX-License-Identifier: MIT
#include "panel/MonitorRows.h"

#include "panel/SettingsFile.h"
#include "points/PointNames.h"
#include "points/PointValues.h"

#include <QSettings>

namespace {

constexpr const char* kRowsKey = "monitor/rows";

} // namespace

std::optional<MonitorRow> monitorRow(const QString& device, std::optional<ValueType> type,
                                     QString* why) {
    QString refusal;
    auto point = parsePoint(device.trimmed(), &refusal);
    if (point && type) {
        point = pointAs(*point, *type, &refusal);
    }
    if (!point && why) {
        *why = refusal;
    }
    return point ? std::optional<MonitorRow>(*point) : std::nullopt;
}

std::optional<MonitorRow> savedMonitorRow(const QString& saved) {
    return monitorRow(saved);
}

QStringList typesFor(const MonitorRow& row) {
    QStringList types;
    for (const ValueType type : typesFitting(row)) {
        types << QLatin1String(valueTypeName(type));
    }
    return types;
}

QString rowValue(const MonitorRow& row, const MemoryImage& image) {
    const auto data = image.bytesOf(row.span);
    return data ? valueText(row, *data) : QString();
}

Outcome writeRow(MSComm& port, const MonitorRow& row, const QString& text) {
    QString why;
    const auto write = pointWrite(row, text, &why);
    return write ? carryOut(port, *write) : notSent();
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
