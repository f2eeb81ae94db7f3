// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"
#include "platform/MSComm.h"

#include <string>

// The most data bytes one frame carries.
inline constexpr int kMaxFrameBytes = 64;

// The frames of the byte and bit commands. `address` is four hexadecimal characters in
// either case (it goes out uppercased), `count` from 1 to kMaxFrameBytes, `hexData` two
// uppercase hexadecimal digits a byte.
std::string readFrame(const std::string& address, int count);
std::string writeFrame(const std::string& address, const std::string& hexData);
// The force frames carry the bit address with its halves swapped: bit 0500 goes as 0005.
std::string forceFrame(const std::string& address, bool on);

// Reads `count` bytes (1 to kMaxFrameBytes) from `address` on in one frame. Returns Ok with
// the checked frame (dataOf gives its data characters, two uppercase hex digits a byte),
// Refused when the controller answers NAK, NotSent when `address` is not four hexadecimal
// characters or `count` is out of range, or the exchange's failure (Exchange.h).
Outcome readBytes(MSComm& port, const std::string& address, int count);

// Writes the bytes of `hexData` (1 to kMaxFrameBytes of them, two uppercase hex digits a
// byte) from `address` on. Returns Ok with the ACK, Refused for a NAK, NotSent for an
// address or data that no frame can carry, or the exchange's failure.
Outcome writeBytes(MSComm& port, const std::string& address, const std::string& hexData);

// Forces the bit at `address` (FindAddr_Bit) on or off. Returns as writeBytes.
Outcome forceBit(MSComm& port, const std::string& address, bool on);

// The data characters of a read's Ok outcome ("A50F"); the empty text for any other.
std::string dataOf(const Outcome& outcome);
