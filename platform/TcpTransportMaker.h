// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Transport.h"

#include <memory>

// The transport to a serial device server ("tcp:HOST:PORT"), made when the port control
// first opens one. A program has it built in, or, where it sets LAMPBENCH_TCP_ON_DEMAND in
// its build, loads it (and QtNetwork with it) from the module lampbench-tcp only then, so
// that a run on a serial port starts without a dozen libraries it has no use for.
// Returns the transport; never null: where the module cannot be loaded, one whose every open
// fails as PortFailure::Other, the detail saying why.
std::unique_ptr<Transport> makeTcpTransport();
