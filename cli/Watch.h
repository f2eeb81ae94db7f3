// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliRequest.h"
#include "platform/MSComm.h"

// Reads the request's bytes once a second and prints each one whose value changed, first
// all of them. A failure is reported once, not once a second, until a reading comes again.
// Ends on SIGINT or SIGTERM (on Windows Ctrl-C or Ctrl-Break) once the exchange under way
// is over, with the port closed; returns 0.
int runWatch(const CliRequest& request, MSComm& port);
