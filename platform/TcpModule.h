// SPDX-License-Identifier: MIT
#pragma once

class Transport;

// The module lampbench-tcp: the TCP transport for a program that loads it only when a
// tcp: port is opened. Its one entry makes a transport, which the caller owns.
extern "C" {
using TcpModuleEntry = Transport* (*)();
}
inline constexpr char kTcpModuleEntry[] = "lampbenchMakeTcpTransport";
