#pragma once

#include "platform/MSComm.h"

#include <string>

// Forces the bit at `address` (four hexadecimal characters from FindAddr_Bit, in either
// case) on. The frame carries the address with its halves swapped: bit 0500 goes as 0005.
// Returns the acknowledgement, the hex code of the reply's first character: "6" for ACK,
// "15" for NAK; a refusal is not treated as a failure. Returns the empty text after the
// message "置位超时！" when no reply comes, and after the port's own message when the port
// fails.
std::string Bit_Set(MSComm& port, const std::string& address);

// Forces the bit at `address` off; as Bit_Set, with the message "复位超时！".
std::string Bit_Rst(MSComm& port, const std::string& address);
