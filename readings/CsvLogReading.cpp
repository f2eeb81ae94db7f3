// SPDX-License-Identifier: MIT
#include "readings/CsvLogReading.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace {

// The records of RFC 4180 CSV in UTF-8, one at a time: fields split at commas, a quoted
// field's doubled quotes undone, a line end inside quotes kept in its field. Lines end in
// CRLF or LF; empty lines are passed over. Read on the bytes, which is safe for UTF-8 (a
// comma, a quote or a line end is never part of another character): a log of a day at a
// tenth of a second is never all in memory as text.
class CsvRecords {
public:
    // The records of `bytes` from `from` on.
    CsvRecords(const QByteArray& bytes, qsizetype from)
        : m_bytes(bytes)
        , m_at(from) {}

    // The next record's fields; false at the end.
    bool next(QList<QByteArray>& fields) {
        fields.clear();
        QByteArray field;
        bool quoted = false;
        bool any = false;
        const qsizetype size = m_bytes.size();
        while (m_at < size) {
            const char c = m_bytes[m_at++];
            if (quoted) {
                if (c == '"' && m_at < size && m_bytes[m_at] == '"') {
                    field += c;
                    ++m_at;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
                continue;
            }
            if (c == '"') {
                quoted = true;
                any = true;
            } else if (c == ',') {
                fields << field;
                field.clear();
                any = true;
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && m_at < size && m_bytes[m_at] == '\n') {
                    ++m_at;
                }
                if (any || !field.isEmpty()) {
                    fields << field;
                    return true;
                }
            } else {
                field += c;
                any = true;
            }
        }
        if (any || !field.isEmpty()) {
            fields << field;
            return true;
        }
        return false;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
};

// The digits after the point of a number as written ("21.50": 2; "1e-3": 0).
int decimalsOf(const QByteArray& cell) {
    const qsizetype point = cell.indexOf('.');
    if (point < 0) {
        return 0;
    }
    qsizetype end = point + 1;
    while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9') {
        ++end;
    }
    return int(end - point - 1);
}

// A cell's reading: a hex column's digits in hex, any other a number; nothing for an empty
// cell, for any other text, or for a number that is not finite.
std::optional<double> readingOf(bool hex, const QByteArray& cell) {
    if (cell.isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const double value = hex ? double(cell.toULongLong(&number, 16)) : cell.toDouble(&number);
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
    const qsizetype mark =
        bytes.startsWith(kUtf8ByteOrderMark) ? qsizetype(sizeof(kUtf8ByteOrderMark)) - 1 : 0;
    CsvRecords records(bytes, mark);
    QList<QByteArray> header;
    if (!records.next(header) || header.first() != "time" || header.size() < 2) {
        *why =
            QCoreApplication::translate("CsvLogReading", "不是读数记录：第一行不是“time,”和软元件");
        return std::nullopt;
    }
    ReadLog log;
    std::vector<bool> hex;
    for (qsizetype i = 1; i < header.size(); ++i) {
        const QString field = QString::fromUtf8(header[i]);
        const auto column = logColumnNamed(field);
        if (!column) {
            *why = QCoreApplication::translate("CsvLogReading", "第 %1 列不是软元件：“%2”")
                       .arg(i + 1)
                       .arg(field);
            return std::nullopt;
        }
        log.columns << LoggedColumn{*column, -1};
        hex.push_back(column->type == u"hex");
    }
    QList<QByteArray> record;
    while (records.next(record)) {
        const QDateTime at =
            QDateTime::fromString(QString::fromLatin1(record.first()), Qt::ISODateWithMs);
        if (!at.isValid()) {
            ++log.unread;
            continue;
        }
        LoggedLine line{at, {}};
        line.values.reserve(log.columns.size());
        for (qsizetype c = 0; c < log.columns.size(); ++c) {
            const QByteArray cell = record.value(c + 1).trimmed();
            const auto value = readingOf(hex[std::size_t(c)], cell);
            if (value && !hex[std::size_t(c)]) {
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
