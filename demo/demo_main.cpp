// lampbench-demo: the operator panel on a virtual controller in the same process, beside a
// window for the controller's inputs and outputs. No hardware needed.

#include "demo/ControllerWindow.h"
#include "panel/DisplayCheck.h"
#include "panel/Language.h"
#include "panel/frmMain.h"
#include "simulator/VirtualController.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    exitQuietlyWithoutDisplay("lampbench-demo");
    QApplication app(argc, argv);
    displayFound();
    installTranslations(app, savedUiLanguage());
    try {
        simulator::VirtualController plc;
        plc.setLineTiming(true);

        frmMain panel(QString::fromStdString(plc.devicePath()));
        ControllerWindow controller(plc);
        // The controller's window does not keep the program running: it ends as the panel
        // would on its own.
        controller.setAttribute(Qt::WA_QuitOnClose, false);

        panel.show();
        controller.adjustSize();
        const QRect screen = panel.screen()->availableGeometry();
        panel.move(screen.center() - QPoint(panel.frameGeometry().width(), panel.height() / 2));
        controller.move(panel.frameGeometry().topRight() + QPoint(16, 0));
        controller.show();
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lampbench-demo: %s\n", error.what());
        return 1;
    }
}
