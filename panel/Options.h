// SPDX-License-Identifier: MIT
#pragma once

#include "panel/Language.h"
#include "readings/LogFile.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the panel is started with.
struct PanelOptions {
    // --port DEVICE: the device for this run, a path, COM<n> or tcp:HOST:PORT; instead of the
    // saved choice.
    std::optional<QString> port;
    // --baud N: the line's speed for this run, instead of the saved one.
    std::optional<int> baud;
    // --trace: every frame on standard error.
    bool trace = false;
    // --lang zh|en: the windows' language for this run, instead of the saved one.
    std::optional<UiLanguage> language;
    // --list FILE: the device monitor opens with this list's rows (a box says why when it
    // cannot).
    std::optional<QString> list;
    // --log PATH: with --list, the monitor's log starts at PATH at start-up, split as --split
    // asks (none, hourly or daily; none by default, as the log's button starts).
    std::optional<QString> log;
    LogSplit split = LogSplit::None;
    // --trend FILE (each time it is given), or CSV files (*.csv) as the arguments: these
    // logs open in a trend, the parts of one log together.
    QStringList trend;
};

// The command line read: the options, or the status to exit with at once, after the help,
// the version, or (status 2) a line that says what is wrong and how the program is called.
struct ParsedOptions {
    PanelOptions options;
    std::optional<int> exitStatus;
};

// Reads `arguments` (the program's name first). Needs no application object, so that
// --help works without a display. Qt's own -platform, -display and -style pass through.
ParsedOptions parsePanelOptions(const QStringList& arguments);
