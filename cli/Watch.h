// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliRequest.h"
#include "platform/MSComm.h"

// Reads the request's bytes once a second (or every intervalMs) and prints each one whose
// value changed, first all of them; with csv, a header and then one row a round with every
// value (readings/CsvLog.h). With json, each line's time is the whole ISO 8601 time stamp.
// A failure is reported once, not once a second, until a reading comes again.
// Ends after `count` rounds, or on SIGINT or SIGTERM (on Windows Ctrl-C or Ctrl-Break) once
// the exchange under way is over, with the port closed; then writes the counts of its
// exchanges (readings/LineHealth.h) on standard error, as JSON with json. Returns 0.
int runWatch(const CliRequest& request, MSComm& port);
