// SPDX-License-Identifier: MIT
#include "panel/DisplayCheck.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

const char* g_program = "lampbench";
QtMessageHandler g_previous = nullptr;
// Qt's messages on the way to a failed start name plugins and advise reinstalling: they
// are held back, and passed on once the start has gone through.
QList<std::pair<QtMsgType, QString>> g_heldBack;

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

void startupMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        g_heldBack.append({type, text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (isSet(display) || isSet(wayland)) {
        std::fprintf(stderr,
                     "%s: cannot open the display %s; run it in a desktop session, or set "
                     "DISPLAY to a running X server\n",
                     g_program, isSet(display) ? display : wayland);
    } else {
        std::fprintf(stderr,
                     "%s: no display found (DISPLAY is not set); run it in a desktop session, or "
                     "set DISPLAY to a running X server\n",
                     g_program);
    }
    std::fflush(stderr);
    // Qt is half started: none of its destructors is to run.
    _exit(1);
}

} // namespace

void exitQuietlyWithoutDisplay(const char* program) {
    g_program = program;
    g_previous = qInstallMessageHandler(startupMessage);
}

void displayFound() {
    qInstallMessageHandler(g_previous);
    const QMessageLogContext context;
    for (const auto& [type, text] : std::as_const(g_heldBack)) {
        if (g_previous) {
            g_previous(type, context, text);
        }
    }
    g_heldBack.clear();
}
