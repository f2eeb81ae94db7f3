// SPDX-License-Identifier: MIT
#pragma once

#include "link/ReplyScanner.h"
#include "platform/MSComm.h"

#include <optional>
#include <string>

// One command exchange on `port`: opens it, sends `frame`, reads the reply that `reply`
// describes out of the characters as they arrive, and closes the port again.
// Returns the reply (the whole checked frame of a read, or the ACK or NAK of a command).
// On failure returns nothing, after one modal message box titled "系统提示!":
// - `message` (a text of MessageTexts.h, shown translated) when the read budget ran out
//   before the reply was complete;
// - "读取数据校验错误！" when a frame came with a wrong checksum or length;
// - the port's own failure, naming the device, when it was lost during the exchange, or
//   when it could not be opened (unless the port keeps that box quiet as a repeat).
// The port is closed in every case. A complete reply confirms the device (MSComm).
std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, ReplyScanner reply,
                                         const std::string& message);
