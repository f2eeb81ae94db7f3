// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

#include <cstdint>
#include <string>

// Reads the byte at `address` (four hexadecimal characters from FindAddr_Byte, in either
// case) and returns it as eight binary digits, most significant first ("10100101").
// The answer is taken only from a whole frame whose checksum matches.
// Returns the empty text:
// - after the notice "读取超时！" when no such frame comes within the read budget (a NAK
//   alone, or a stream that never completes a frame, runs into it like silence);
// - after "读取数据校验错误！" when a frame comes with a wrong checksum or length;
// - after the port's own message when the port fails;
// - without a message when the frame's data characters are not two uppercase hexadecimal
//   digits, or when `address` is not four hexadecimal characters (nothing is sent then).
std::string Byte_Read(MSComm& port, const std::string& address);

// Writes the low byte of `value` to `address` (-1 writes FF, 256 writes 00). Returns the
// acknowledgement, the hex code of the controller's ACK or NAK: "6", or "15" after the
// notice "PLC 拒绝了该命令！". Returns the empty text after the notice "写入超时！" when no
// answer comes, after "PLC 应答无效！" when the answer is neither ACK nor NAK, after the
// port's own message when the port fails, and without a message (nothing sent) when
// `address` is not four hexadecimal characters.
std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value);
