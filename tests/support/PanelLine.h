#pragma once

#include "panel/frmMain.h"
#include "simulator/VirtualController.h"

#include <QLabel>
#include <QTimer>

// The panel on a virtual controller's pty, shown headless. Its timer is stopped, so that a
// test drives the poll itself and no tick comes between its steps.
struct PanelLine {
    PanelLine()
        : panel(QString::fromStdString(plc.devicePath())) {
        timer()->stop();
        panel.show();
    }

    QTimer* timer() { return panel.findChild<QTimer*>(QStringLiteral("Timer1")); }

    // The lamps of a row as they are seen, first device first: '1' where the red picture is
    // in front, '0' where the grey one is.
    QString row(char letter) {
        QString seen;
        for (int k = 0; k < 8; ++k) {
            const int place = (letter == 'X' ? 0 : 8) + k;
            auto* off = panel.findChild<QLabel*>(QStringLiteral("Image1(%1)").arg(place));
            auto* on = panel.findChild<QLabel*>(QStringLiteral("Image2(%1)").arg(place));
            const QWidget* front = panel.childAt(off->geometry().center());
            seen += front == on    ? QLatin1Char('1')
                    : front == off ? QLatin1Char('0')
                                   : QLatin1Char('?');
        }
        return seen;
    }

    simulator::VirtualController plc;
    frmMain panel;
};
