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
// The first character of the FX3U-class commands E00 (read) and E10 (write).
inline constexpr char kCmdExtended = 'E';

// Checksum of a payload (command character through ETX, both included): the low byte of
// the sum of its character codes as two uppercase hexadecimal characters. Always two
// characters for any payload that holds a command character and ETX.
std::string Calc_Sum(const std::string& payload);

// The frame sent on the line: STX + payload + Calc_Sum(payload). STX is outside the sum.
std::string Make_Frame(const std::string& payload);
