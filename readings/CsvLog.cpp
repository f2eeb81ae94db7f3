// SPDX-License-Identifier: MIT
#include "readings/CsvLog.h"

#include "points/PointScale.h"
#include "points/PointValues.h"
#include "readings/TimeStamp.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QByteArray joined(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) {
        quoted << csvField(field);
    }
    return quoted.join(QLatin1Char(',')).toUtf8() + kLineEnd;
}

} // namespace

LogColumn logColumn(const Point& point) {
    return LogColumn{point.name,
                     point.isBit() ? QStringLiteral("bit")
                                   : QString::fromLatin1(valueTypeName(point.type)),
                     point.label, point.unit};
}

QString csvField(const QString& given) {
    QString text = given;
    // A spreadsheet would take "=…", "+…", "-…", "@…" or a leading tab for a formula: the
    // quote mark before it makes it text. A number ("-7", "+1.5e3") stays a number.
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && kFormulaStarts.contains(text.front())) {
        bool number = false;
        text.toDouble(&number);
        if (!number) {
            text.prepend(QLatin1Char('\''));
        }
    }
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                        text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quoted) {
        return text;
    }
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray csvHeader(const QList<LogColumn>& columns) {
    QStringList fields{QStringLiteral("time")};
    for (const LogColumn& column : columns) {
        QStringList parts{column.device, column.type};
        if (!column.label.isEmpty()) {
            parts << column.label;
        }
        if (!column.unit.isEmpty()) {
            parts << QLatin1Char('[') + column.unit + QLatin1Char(']');
        }
        fields << parts.join(QLatin1Char(' '));
    }
    return joined(fields);
}

QByteArray csvRow(const QDateTime& at, const QStringList& values) {
    return joined(QStringList{isoTimeStamp(at)} + values);
}

QStringList logValues(const QList<Point>& points, const MemoryImage& image) {
    QStringList values;
    for (const Point& point : points) {
        const auto data = image.bytesOf(point.span);
        values << (data ? scaledText(point, *data) : QString());
    }
    return values;
}
