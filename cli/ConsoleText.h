// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdio>

// Writes `text` where `stream` (stdout or stderr) leads, and flushes it: to a Windows
// console as its characters (WriteConsoleW), whatever the console's code page; to a pipe or
// a file as UTF-8 on Windows, in the locale's encoding elsewhere.
void writeText(std::FILE* stream, const QString& text);

// `line` and the end of the line, as writeText writes them.
void writeLine(std::FILE* stream, const QString& line);
