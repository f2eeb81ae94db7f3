// SPDX-License-Identifier: MIT
#include "link/Hex.h"

std::string hexText(std::uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

std::string hexAddress(std::uint32_t value) {
    const std::string text = hexText(value & 0xFFFF);
    return std::string(4 - text.size(), '0') + text;
}

std::string hexByte(std::uint32_t value) {
    const std::string text = hexText(value & 0xFF);
    return text.size() == 1 ? "0" + text : text;
}
