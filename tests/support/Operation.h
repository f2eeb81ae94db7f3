// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

#include <string>

// The four link operations, so that one table can speak of all of them.
enum class Op { Read, Write, Set, Rst };

// Runs `op` on `port`: a read or write of the byte at `address`, or a force of the bit at
// `address`; `value` is what a write writes. Returns what the operation returns.
std::string runOp(Op op, MSComm& port, const std::string& address, int value = 0);

// The operation's own time-out message.
const char* timeoutMessage(Op op);
// Its name in test rows and reports: "read", "write", "force on", "force off".
const char* opName(Op op);
