// SPDX-License-Identifier: MIT
#include "link/Address.h"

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
