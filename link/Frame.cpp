// SPDX-License-Identifier: MIT
#include "link/Frame.h"

#include "link/Ascii.h"
#include "link/Hex.h"

#include <cstdint>

std::string Calc_Sum(const std::string& payload) {
    // A signed 16-bit total: the longest payload, a write of 64 bytes, sums to under 18000,
    // so it never overflows.
    std::int16_t sum = 0;
    for (const char c : payload) {
        sum = static_cast<std::int16_t>(sum + static_cast<unsigned char>(c));
    }
    return rightChars(hexText(static_cast<std::uint16_t>(sum)), 2);
}

std::string Make_Frame(const std::string& payload) {
    return kStx + payload + Calc_Sum(payload);
}
