// SPDX-License-Identifier: MIT
#pragma once

#include "link/ReplyScanner.h"
#include "platform/MSComm.h"

#include <optional>
#include <string>

// The exchange of the fixed operations: `exchange` (Exchange.h), whose outcome then goes to
// the failure notice (FailureNotice.h), so that the operator sees every failure.
// Returns the reply: the whole checked frame of a read, or the ACK or NAK of a command.
// On failure returns nothing, after the notice of:
// - `message`, the time-out text of the frame's command (MessageTexts.h), when the read
//   budget ran out before the reply was complete;
// - "读取数据校验错误！" when a frame came with a wrong checksum or length;
// - "PLC 应答无效！" when a command was answered by something else than ACK or NAK;
// - the port's own failure, naming the device, when it was lost during the exchange or
//   could not be opened.
// A read frame whose data is not uppercase hex returns nothing without a notice.
// The port is closed in every case.
std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, ReplyScanner reply,
                                         const std::string& message);
