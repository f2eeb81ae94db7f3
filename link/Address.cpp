// SPDX-License-Identifier: MIT
#include "link/Address.h"

#include "link/Hex.h"

bool isAddress(const std::string& address) {
    if (address.size() != 4) {
        return false;
    }
    for (const char c : address) {
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit) {
            return false;
        }
    }
    return true;
}

std::string fourOrEmpty(const std::string& address) {
    return address.size() == 4 ? address : std::string();
}

std::string hexBehind(const char* oneDigitPrefix, const char* longerPrefix, std::uint32_t value) {
    const std::string h = hexText(value);
    return (h.size() == 1 ? oneDigitPrefix : longerPrefix) + h;
}
