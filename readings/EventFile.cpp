// SPDX-License-Identifier: MIT
#include "readings/EventFile.h"

#include "readings/CsvLog.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QByteArray kHeader = QByteArrayLiteral("time,event\r\n");

// The second field of a row the log's writer wrote: as it is, or unquoted.
QString unquoted(QString field) {
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
        field.endsWith(QLatin1Char('"'))) {
        field = field.mid(1, field.size() - 2);
        field.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return field;
}

} // namespace

QString eventsFileFor(const QString& logFile) {
    const QFileInfo info(logFile);
    const QString base =
        info.suffix().isEmpty() ? logFile : logFile.chopped(info.suffix().size() + 1);
    return base + QLatin1String(".events.csv");
}

bool appendEvent(const QString& path, const QDateTime& at, const QString& text, QString* why,
                 bool byteOrderMark) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (why) {
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return false;
    }
    const QByteArray header =
        (byteOrderMark ? QByteArray(kUtf8ByteOrderMark) : QByteArray()) + kHeader;
    const QByteArray bytes = (file.size() == 0 ? header : QByteArray()) + csvRow(at, {text});
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (why) {
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return false;
    }
    return true;
}

QByteArray eventsCsv(const QList<EventLine>& events) {
    QByteArray bytes = kHeader;
    for (const EventLine& event : events) {
        bytes += (csvField(event.time) + QLatin1Char(',') + csvField(event.text)).toUtf8() +
                 QByteArrayLiteral("\r\n");
    }
    return bytes;
}

QList<EventLine> readEvents(const QString& path, int newest) {
    QFile file(path);
    QList<EventLine> events;
    if (!file.open(QIODevice::ReadOnly)) {
        return events;
    }
    QByteArray text;
    if (newest <= 0) {
        text = file.readAll();
    } else {
        // Back from the end, a piece at a time, until the piece read holds more line ends
        // than the events asked for (the first line may be cut) or the file's start.
        constexpr qint64 kPiece = 64 * 1024;
        qint64 from = file.size();
        while (from > 0 && text.count('\n') <= newest) {
            const qint64 start = std::max<qint64>(0, from - kPiece);
            if (!file.seek(start)) {
                return events;
            }
            text.prepend(file.read(from - start));
            from = start;
        }
        if (from > 0) {
            text.remove(0, text.indexOf('\n') + 1);
        }
    }
    if (text.startsWith(kUtf8ByteOrderMark)) {
        text.remove(0, qsizetype(sizeof(kUtf8ByteOrderMark)) - 1);
    }
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        const QString row = QString::fromUtf8(line).trimmed();
        const qsizetype comma = row.indexOf(QLatin1Char(','));
        if (comma <= 0 || row == QString::fromLatin1(kHeader).trimmed()) {
            continue;
        }
        events << EventLine{row.left(comma), unquoted(row.mid(comma + 1))};
    }
    if (newest > 0 && events.size() > newest) {
        events.remove(0, events.size() - newest);
    }
    return events;
}
