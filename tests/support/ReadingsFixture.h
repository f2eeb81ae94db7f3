// SPDX-License-Identifier: MIT
#pragma once

// What the suites of the readings share: points by name, a file's text, and a time with a
// zone of its own. Header only, so that the suites that run on Windows need nothing more.

#include "points/PointNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTimeZone>

// The points of `names`, each a name the parser takes.
inline QList<Point> points(const QStringList& names) {
    QList<Point> list;
    for (const QString& name : names) {
        QString why;
        const auto point = parsePoint(name, &why);
        Q_ASSERT(point);
        list << *point;
    }
    return list;
}

// The whole text of the file at `path`, or "(no file)".
inline QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Noon of a day, an hour east of UTC.
inline const QDateTime kNoon(QDate(2026, 12, 25), QTime(12, 0), QTimeZone(3600));
