// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Control characters that frame every command of the programming port.
inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
// The controller's one-character answers to a write or force.
inline constexpr char kAck = '\x06';
inline constexpr char kNak = '\x15';

// Command characters.
inline constexpr char kCmdRead = '0';
inline constexpr char kCmdWrite = '1';
inline constexpr char kCmdForceOn = '7';
inline constexpr char kCmdForceOff = '8';

// Checksum of a payload (command character through ETX, both included): the low byte of
// the sum of its character codes as two uppercase hexadecimal characters. Always two
// characters for any payload that holds a command character and ETX.
std::string Calc_Sum(const std::string& payload);

// The frame sent on the line: STX + payload + Calc_Sum(payload). STX is outside the sum.
std::string Make_Frame(const std::string& payload);

// The acknowledgement of a write or force: the character code of the reply's first
// character in uppercase hexadecimal without leading zeros ("6" for ACK, "15" for NAK).
// Returns the empty text for an empty reply.
std::string ackText(const std::string& reply);
