// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/Memory.h"
#include "simulator/RequestParser.h"

#include <string>

namespace simulator {

// The controller's answer to one request, as it goes out on the line, after carrying the
// request out on `memory`:
// - read "0" (address, count): STX, the bytes as uppercase hex, ETX, checksum;
// - write "1" (address, count, data), force on "7" and force off "8" (bit address with its
//   two halves swapped): ACK;
// - ENQ: ACK;
// - the extended read "E00" and write "E10" (same fields) on `extended`, when the controller
//   has them (an FX3U-class model); NAK when `extended` is null;
// - a bad checksum, an unknown command, a malformed frame, a count of 0 or above 64, or an
//   address outside the space: NAK, and memory is left as it was.
std::string answer(const Request& request, Memory& memory, ExtendedMemory* extended = nullptr);

// The checksum a frame carries after ETX: the low byte of the sum of `text`'s character
// codes in two uppercase hexadecimal characters. `text` runs from the command character, or
// the first data character of a reply, through ETX.
std::string checksumOf(const std::string& text);

} // namespace simulator
