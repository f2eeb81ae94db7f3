// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliRequest.h"
#include "link/Outcome.h"
#include "platform/MSComm.h"

#include <QString>

// Writes "lampbench-cli: TEXT" on standard error.
void reportFailure(const QString& text);

// What a failed outcome says to the user: the link's message (outcomeText); for a refused
// extended command, that only FX3U/FX3G-class controllers have the devices among `targets`
// that need it; ours for an answer that held no valid data, which has none of the system's
// own.
QString failureText(Outcome outcome, const QList<Target>& targets = {});

// Runs a read, write, on or off on `port` and prints its result. Returns the exit status:
// 0 when it was carried out; 1 when the controller or the port failed, after the failure's
// text on standard error and no result.
int runCommand(const CliRequest& request, MSComm& port);
