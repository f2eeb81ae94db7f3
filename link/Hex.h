// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Hexadecimal as the programming port writes it: uppercase digits, no leading zeros
// ("0" for zero). Callers that need a fixed width pad or cut the result themselves.
std::string hexText(std::uint32_t value);

// An address as a frame carries it: the low 16 bits of `value` as exactly four uppercase
// hexadecimal digits ("00A0", "10C8").
std::string hexAddress(std::uint32_t value);

// The low byte of `value` as exactly two uppercase hexadecimal digits ("0A", "FF").
std::string hexByte(std::uint32_t value);
