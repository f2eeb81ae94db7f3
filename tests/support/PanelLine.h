// SPDX-License-Identifier: MIT
#pragma once

#include "panel/frmMain.h"
#include "simulator/VirtualController.h"
#include "tests/support/SuiteLink.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>

// The panel on a virtual controller's pty (by a path of its own in the suite's folder), shown
// headless. Its timer is stopped, so that a
// test drives the poll itself and no tick comes between its steps.
struct PanelLine {
    PanelLine()
        : panel(QString::fromStdString(linkInSuiteFolder(plc))) {
        timer()->stop();
        panel.show();
    }

    QTimer* timer() { return panel.findChild<QTimer*>(QStringLiteral("Timer1")); }

    // The lamps of a row as they are seen on the screen, first device first: '1' where the
    // red picture shows, '0' where the grey one does, '-' where the ring of no reading does.
    QString row(char letter) {
        const QImage window = panel.grab().toImage();
        QString seen;
        for (int k = 0; k < 8; ++k) {
            const int place = (letter == 'X' ? 0 : 8) + k;
            const auto looksLike = [&](const char* name) {
                // The fixed pictures are numbered Image1(i); the free one noReadingLamp<i>.
                const QString pattern = QLatin1String(name).startsWith(QLatin1String("Image"))
                                            ? QStringLiteral("%1(%2)")
                                            : QStringLiteral("%1%2");
                auto* picture =
                    panel.findChild<QLabel*>(pattern.arg(QLatin1String(name)).arg(place));
                QImage alone(picture->size(), window.format());
                alone.fill(panel.palette().window().color());
                QPainter(&alone).drawPixmap(0, 0, picture->pixmap());
                return window.copy(picture->geometry()) == alone;
            };
            seen += looksLike("Image2")          ? QLatin1Char('1')
                    : looksLike("Image1")        ? QLatin1Char('0')
                    : looksLike("noReadingLamp") ? QLatin1Char('-')
                                                 : QLatin1Char('?');
        }
        return seen;
    }

    simulator::VirtualController plc;
    frmMain panel;
};
