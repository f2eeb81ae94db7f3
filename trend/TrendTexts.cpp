// SPDX-License-Identifier: MIT
#include "trend/TrendTexts.h"

#include "points/PointScale.h"
#include "readings/CsvLog.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

// Turns trend rows, values and times into text, and the rows' readings into CSV. trendCsv builds
// its header from the chosen rows, then finds the span of readings once, as positions in the first
// series, and reads each row's value at the same position. With an empty store the header is the
// whole result.
QString trendRowTitle(const Point& row) {
    QString title = row.typedName();
    if (!row.label.isEmpty()) {
        title += QLatin1Char(' ') + row.label;
    }
    if (!row.unit.isEmpty()) {
        title += QStringLiteral(" [%1]").arg(row.unit);
    }
    return title;
}

QString trendNumber(double value) {
    return QString::number(value, 'g', 12);
}

// toString writes no offset for a plain local time. The local offset at that moment, summer time
// included, is therefore looked up first and set as a fixed zone.
QString trendTime(double seconds) {
    const auto ms = qint64(std::llround(seconds * 1000.0));
    const int offset = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(offset)).toString(Qt::ISODateWithMs);
}

QByteArray trendCsv(const TrendStore& store, const QList<Point>& titles, const QList<int>& rows,
                    double from, double to) {
    QList<LogColumn> columns;
    for (const int i : rows) {
        columns << logColumn(titles[i]);
    }
    QByteArray csv = csvHeader(columns);
    if (store.size() == 0) {
        return csv;
    }
    // Every row's readings have the same times: a line is the same place in each.
    const TrendSeries& times = *store.series(0);
    const auto first = times.findBegin(from, false) - times.constBegin();
    const auto end = times.findEnd(to, false) - times.constBegin();
    for (auto at = first; at < end; ++at) {
        const double seconds = (times.constBegin() + at)->key;
        if (seconds < from || seconds > to) {
            continue;
        }
        QStringList values;
        for (const int i : rows) {
            const double value = (store.series(i)->constBegin() + at)->value;
            // A NaN value marks a gap and becomes an empty cell, so later columns keep their
            // places.
            values << (std::isnan(value) ? QString() : numberText(titles[i], value));
        }
        csv +=
            csvRow(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0))), values);
    }
    return csv;
}
