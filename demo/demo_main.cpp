// SPDX-License-Identifier: MIT
// lampbench-demo: the operator panel on a virtual controller in the same process, beside a
// window for the controller's inputs and outputs. No hardware needed.

#include "demo/ControllerWindow.h"
#include "panel/DisplayCheck.h"
#include "panel/Language.h"
#include "panel/StandardOptions.h"
#include "panel/frmMain.h"
#include "simulator/VirtualController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// --help and --version, read before the application object exists, so that they need no
// display. Returns the status to exit with at once, or nothing to go on.
std::optional<int> handledCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    const StandardOptions standard(parser);
    parser.setApplicationDescription(QStringLiteral(
        "The Lampbench operator panel on a virtual controller in the same process, beside a\n"
        "window for the controller's inputs and outputs: tick an input there and the panel's\n"
        "lamp lights at its next poll; switch an output on the panel and the controller's\n"
        "lamp follows. No hardware needed."));
    if (!parser.parse(argumentsOf(argc, argv)) || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "lampbench-demo: %s\nUsage: lampbench-demo [--help] [--version]\n",
                     qPrintable(parser.errorText().isEmpty() ? QStringLiteral("unexpected argument")
                                                             : parser.errorText()));
        return 2;
    }
    return standard.answer(parser, "lampbench-demo");
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = handledCommandLine(argc, argv)) {
        return *status;
    }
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

        // C0 counts up once a second, as a counter on a running machine does: the device
        // monitor shows it.
        QTimer counter;
        std::uint16_t count = 0;
        QObject::connect(&counter, &QTimer::timeout, [&] {
            ++count;
            const char hex[] = "0123456789ABCDEF";
            const std::string low{hex[(count >> 4) & 0xF], hex[count & 0xF]};
            const std::string high{hex[(count >> 12) & 0xF], hex[(count >> 8) & 0xF]};
            plc.poke(false, 0x0A00, low + high);
        });
        counter.start(1000);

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
