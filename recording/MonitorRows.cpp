// SPDX-License-Identifier: MIT
#include "recording/MonitorRows.h"

#include "desktop/SettingsFile.h"
#include "points/PointList.h"
#include "points/PointNames.h"
#include "points/PointScale.h"
#include "points/PointValues.h"

#include <QSettings>

namespace {

// The rows as a list's text (points/PointList.h), with their labels, scales and limits.
constexpr const char* kListKey = "monitor/list";
// The rows as earlier versions kept them, a name a row ("D100:int16"): read when there is
// no list, and written still, so that such a version finds the same rows.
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

QList<Point> pointsOf(const QList<MonitorRow>& rows) {
    return QList<Point>(rows.cbegin(), rows.cend());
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
    if (data && row.isBit()) {
        const QString bit = valueText(row, *data);
        return bit.isEmpty() ? bit : bitText(row, bit == u'1');
    }
    return data ? scaledText(row, *data) : QString();
}

Outcome writeRow(MSComm& port, const MonitorRow& row, const QString& text) {
    QString why;
    const auto reading = unscaledText(row, text, &why);
    const auto write = reading ? pointWrite(row, *reading, &why) : std::nullopt;
    return write ? carryOut(port, *write) : notSent();
}

QList<MonitorRow> savedMonitorRows() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    QList<MonitorRow> rows;
    QString why;
    if (const auto list =
            pointListFrom(settings.value(QLatin1String(kListKey)).toByteArray(), &why)) {
        for (const Point& point : *list) {
            rows << MonitorRow(point);
        }
        return rows;
    }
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
    settings.setValue(QLatin1String(kListKey), pointListText(pointsOf(rows)));
}
