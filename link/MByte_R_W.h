#pragma once

#include "platform/MSComm.h"

#include <cstdint>
#include <string>

// Reads the byte at `address` (four hexadecimal characters from FindAddr_Byte, in either
// case) and returns it as eight binary digits, most significant first ("10100101").
// Returns the empty text after the message "读取超时！" when the six-character reply does
// not come within the read budget (a NAK alone does not complete it), after the port's own
// message when the port fails, and without a message when the reply's data characters are
// not two uppercase hexadecimal digits.
std::string Byte_Read(MSComm& port, const std::string& address);

// Writes the low byte of `value` to `address` (-1 writes FF, 256 writes 00). Returns the
// acknowledgement, the hex code of the reply's first character: "6" for ACK, "15" for NAK;
// the controller's refusal is not treated as a failure. Returns the empty text after the
// message "写入超时！" when no reply comes, and after the port's own message when the
// port fails.
std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value);
