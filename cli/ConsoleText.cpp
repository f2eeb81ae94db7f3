// SPDX-License-Identifier: MIT
#include "cli/ConsoleText.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void setUpConsole() {
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8);
#endif
}

QByteArray consoleBytes(const QString& text) {
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return text.toLocal8Bit();
#endif
}
