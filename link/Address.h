// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Whether `address` is one a frame can carry: four hexadecimal characters, in either case.
// The operations send nothing for any other text, so that a bad address never goes out as
// a malformed frame.
bool isAddress(const std::string& address);

// hex(value) behind `oneDigitPrefix` when it is one digit, else behind `longerPrefix`:
// the address tables widen a field by hand this way ("010" + h or "01" + h).
std::string hexBehind(const char* oneDigitPrefix, const char* longerPrefix, std::uint32_t value);

// `address` when it has the four characters a frame carries; otherwise the empty text,
// since a longer one names no device of the controller.
std::string fourOrEmpty(const std::string& address);
