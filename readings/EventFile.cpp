// SPDX-License-Identifier: MIT
#include "readings/EventFile.h"

#include "readings/CsvLog.h"

#include <QFile>
#include <QFileInfo>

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

bool appendEvent(const QString& path, const QDateTime& at, const QString& text, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (why) {
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return false;
    }
    const QByteArray bytes = (file.size() == 0 ? kHeader : QByteArray()) + csvRow(at, {text});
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

QList<EventLine> readEvents(const QString& path) {
    QFile file(path);
    QList<EventLine> events;
    if (!file.open(QIODevice::ReadOnly)) {
        return events;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QString row = QString::fromUtf8(line).trimmed();
        const qsizetype comma = row.indexOf(QLatin1Char(','));
        if (comma <= 0 || row == QString::fromLatin1(kHeader).trimmed()) {
            continue;
        }
        events << EventLine{row.left(comma), unquoted(row.mid(comma + 1))};
    }
    return events;
}
