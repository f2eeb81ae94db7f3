// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Sets the console up for the program's output: on Windows it takes UTF-8, so that the
// Chinese messages arrive whole; elsewhere the terminal's own encoding stays.
void setUpConsole();

// `text` in the encoding the console was set up for.
QByteArray consoleBytes(const QString& text);
