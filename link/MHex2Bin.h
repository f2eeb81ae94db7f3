// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Four binary digits for each hexadecimal character of `text`, most significant first
// ("A5" gives "10100101"). Only 0-9 and uppercase A-F are digits: any other character,
// lowercase a-f included, discards the whole result. Returns the empty text then, and
// for an empty input.
std::string Hex2Bin(const std::string& text);
