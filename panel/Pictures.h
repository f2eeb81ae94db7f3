// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QString>

// The picture at `path` (":/pictures/lamp_on.png"), drawn from its 2x file (lamp_on@2x.png)
// on a screen scaled by more than 1, so that it stays sharp. QPixmap itself loads only the
// file it is given.
inline QPixmap sharpPicture(const QString& path) {
    if (qApp && qApp->devicePixelRatio() > 1.0) {
        QString doubled = path;
        doubled.insert(doubled.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QPixmap sharp(doubled);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QPixmap(path);
}
