// SPDX-License-Identifier: MIT
#include "cli/ConsoleText.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The console `stream` writes to, or nothing when it leads to a pipe or a file. A console
// reads the bytes the C runtime hands it in a code page of its own (Wine's took UTF-8 for
// Latin-1); its characters it shows as they are.
HANDLE consoleOf(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool writeConsole(HANDLE console, const QString& text) {
    const auto* characters = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, characters, DWORD(std::min<qsizetype>(left, 8192)), &written,
                           nullptr) ||
            written == 0) {
            return false;
        }
        characters += written;
        left -= written;
    }
    return true;
}
#endif

} // namespace

void writeText(std::FILE* stream, const QString& text) {
#ifdef Q_OS_WIN
    if (HANDLE console = consoleOf(stream)) {
        std::fflush(stream); // what went through the C runtime stays before this
        if (writeConsole(console, text)) {
            return;
        }
    }
    const QByteArray bytes = text.toUtf8();
#else
    const QByteArray bytes = text.toLocal8Bit();
#endif
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void writeLine(std::FILE* stream, const QString& line) {
    writeText(stream, line + QLatin1Char('\n'));
}
