// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliTargets.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// What lampbench-cli was asked to do, read off its command line.
struct CliRequest {
    enum class Command { Read, Write, On, Off, Watch, Probe, Ports };
    Command command = Command::Read;
    QStringList names;        // the devices or addresses the command works on
    QList<Target> targets;    // read, write, watch: what they read or write
    std::string data;         // write: the bytes, two hex digits each, low address first
    std::string forceAddress; // on, off: the bit's address for the force commands
    int baud = 9600;
    std::optional<QString> port;
    bool trace = false;
    bool json = false;
    // watch: the time from the start of one round of reads to the next, how many rounds
    // (none: until stopped), and whether each round is one row of CSV.
    int intervalMs = 1000;
    std::optional<int> count;
    bool csv = false;
    QString list; // watch: the list file its rows come from
};

// The command line read: the request, or the status to exit with at once after the help,
// the version, or (status 2) one line on standard error that names what is wrong.
struct ParsedCli {
    CliRequest request;
    std::optional<int> exitStatus;
};

// Reads `arguments` (the program's name first). Names are checked here, before anything
// is sent: see CliTargets.h and points/PointNames.h.
ParsedCli parseCli(const QStringList& arguments);
