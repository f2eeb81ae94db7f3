// SPDX-License-Identifier: MIT
// lampbench: the operator panel, on COM1 unless another port is chosen.

#include "link/Trace.h"
#include "panel/DisplayCheck.h"
#include "panel/Language.h"
#include "panel/Options.h"
#include "panel/PortSetting.h"
#include "panel/StandardOptions.h"
#include "panel/frmMain.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const ParsedOptions parsed = parsePanelOptions(argumentsOf(argc, argv));
    if (parsed.exitStatus) {
        return *parsed.exitStatus;
    }

    exitQuietlyWithoutDisplay("lampbench");
    QApplication app(argc, argv);
    displayFound();
    if (parsed.options.trace) {
        traceToStandardError();
    }
    installTranslations(app, parsed.options.language.value_or(savedUiLanguage()));
    frmMain panel;
    // --port and --baud hold for this run only; the saved choice stays as it is.
    panel.MSComm1.setDeviceChoice(parsed.options.port.value_or(savedPortChoice()));
    panel.setBaud(parsed.options.baud.value_or(savedBaud()));
    panel.show();
    if (parsed.options.list) {
        QString why;
        if (panel.openMonitorList(*parsed.options.list, &why)) {
            if (parsed.options.log) {
                panel.startMonitorLog(*parsed.options.log, parsed.options.split);
            }
        } else {
            // Started with nobody at the panel, perhaps: the reason goes where it is read.
            std::fprintf(stderr, "lampbench: %s: %s\n", qPrintable(*parsed.options.list),
                         qPrintable(why));
            if (parsed.options.log) {
                std::fprintf(stderr, "lampbench: --log %s not started: the list did not open\n",
                             qPrintable(*parsed.options.log));
            }
        }
    }
    if (!parsed.options.trend.isEmpty()) {
        QString why;
        if (!panel.openLogTrend(parsed.options.trend, &why)) {
            std::fprintf(stderr, "lampbench: --trend not opened: %s\n", qPrintable(why));
        }
    }
    return app.exec();
}
