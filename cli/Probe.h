// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliRequest.h"
#include "platform/MSComm.h"

// Finds out what answers on `port` before anything is written: at each speed, 9600 first,
// an ENQ and a one-byte read; at the speed that answers, an extended read. Prints the speed
// and whether the extended commands are offered (JSON with --json). Writes nothing.
// Returns 0 when something answered, 1 when nothing did at any speed.
int runProbe(const CliRequest& request, MSComm& port);
