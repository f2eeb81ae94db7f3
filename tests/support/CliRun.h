// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What a run of a command-line program left: its exit status (-1 when it crashed or did not
// end in time), its standard output and its standard error.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` to its end, 30 s at the most, with `environment`
// (NAME=VALUE) added to this process's.
CliRun runProgram(const QString& program, const QStringList& arguments,
                  const QStringList& environment = {});
