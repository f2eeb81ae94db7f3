// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

#include <string>

// Forces the bit at `address` (four hexadecimal characters from FindAddr_Bit, in either
// case) on. The frame carries the address with its halves swapped: bit 0500 goes as 0005.
// Returns the acknowledgement, the hex code of the controller's ACK or NAK: "6", or "15"
// after the notice "PLC 拒绝了该命令！". Returns the empty text after the notice "置位超时！"
// when no answer comes, after "PLC 应答无效！" when the answer is neither ACK nor NAK, after
// the port's own message when the port fails, and without a message (nothing sent) when
// `address` is not four hexadecimal characters.
std::string Bit_Set(MSComm& port, const std::string& address);

// Forces the bit at `address` off; as Bit_Set, with the message "复位超时！".
std::string Bit_Rst(MSComm& port, const std::string& address);
