// Draws the two windows headless and saves them as PNG, for the README:
//
//   QT_QPA_PLATFORM=offscreen screenshots OUTPUT_DIR
//
// The panel shows a poll of a virtual controller with some inputs and outputs on.

#include "panel/frmAbout.h"
#include "panel/frmMain.h"
#include "simulator/VirtualController.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    simulator::VirtualController plc;
    plc.setByte(0x80, 0b0000'1010); // X1, X3
    plc.setByte(0xA0, 0b0010'1001); // Y0, Y3, Y5
    frmMain panel(QString::fromStdString(plc.devicePath()));
    panel.show();
    panel.Timer1_Timer();
    frmAbout about;
    about.show();
    QApplication::processEvents();

    const bool saved = panel.grab().save(out.filePath(QStringLiteral("panel.png"))) &&
                       about.grab().save(out.filePath(QStringLiteral("about.png")));
    if (!saved) {
        std::fprintf(stderr, "screenshots: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
