// SPDX-License-Identifier: MIT
#include "readings/CsvLogReading.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {

// The records of RFC 4180 CSV: fields split at commas, a quoted field's doubled quotes
// undone, a line end inside quotes kept in its field. Lines end in CRLF or LF.
QList<QStringList> csvRecords(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            if (any || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

// The digits after the point of a number as written ("21.50": 2; "1e-3": 0).
int decimalsOf(const QString& cell) {
    const qsizetype point = cell.indexOf(u'.');
    if (point < 0) {
        return 0;
    }
    qsizetype end = point + 1;
    while (end < cell.size() && cell[end].isDigit()) {
        ++end;
    }
    return int(end - point - 1);
}

std::optional<double> readingOf(const LogColumn& column, const QString& cell) {
    if (cell.isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const double value =
        column.type == u"hex" ? double(cell.toULongLong(&number, 16)) : cell.toDouble(&number);
    return number && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<LogColumn> logColumnNamed(const QString& field) {
    // The device and the type, then the label, then the unit in brackets; each of the last
    // two may be left out.
    static const QRegularExpression kColumn(
        QStringLiteral(R"(^(\S+) (\S+)(?: (.*?))??(?: \[([^\]]*)\])?$)"));
    const auto match = kColumn.match(field);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return LogColumn{match.captured(1), match.captured(2), match.captured(3), match.captured(4)};
}

std::optional<ReadLog> readCsvLog(const QByteArray& bytes, QString* why) {
    QByteArray text = bytes;
    if (text.startsWith(kUtf8ByteOrderMark)) {
        text.remove(0, int(sizeof(kUtf8ByteOrderMark)) - 1);
    }
    const QList<QStringList> records = csvRecords(QString::fromUtf8(text));
    if (records.isEmpty() || records.first().value(0) != u"time" || records.first().size() < 2) {
        *why =
            QCoreApplication::translate("CsvLogReading", "不是读数记录：第一行不是“time,”和软元件");
        return std::nullopt;
    }
    ReadLog log;
    const QStringList& header = records.first();
    for (qsizetype i = 1; i < header.size(); ++i) {
        const auto column = logColumnNamed(header[i]);
        if (!column) {
            *why = QCoreApplication::translate("CsvLogReading", "第 %1 列不是软元件：“%2”")
                       .arg(i + 1)
                       .arg(header[i]);
            return std::nullopt;
        }
        log.columns << LoggedColumn{*column, -1};
    }
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& record = records[r];
        const QDateTime at = QDateTime::fromString(record.first(), Qt::ISODateWithMs);
        if (!at.isValid()) {
            ++log.unread;
            continue;
        }
        LoggedLine line{at, {}};
        for (qsizetype c = 0; c < log.columns.size(); ++c) {
            const QString cell = record.value(c + 1).trimmed();
            const auto value = readingOf(log.columns[c].column, cell);
            if (value && log.columns[c].column.type != u"hex") {
                log.columns[c].decimals = std::max(log.columns[c].decimals, decimalsOf(cell));
            }
            line.values << value;
        }
        log.lines << line;
    }
    return log;
}

std::optional<ReadLog> readCsvLogFile(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString wrong;
    auto log = readCsvLog(file.readAll(), &wrong);
    if (!log) {
        *why = QStringLiteral("%1: %2").arg(path, wrong);
    }
    return log;
}
