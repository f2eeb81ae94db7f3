// SPDX-License-Identifier: MIT
#include "link/MHex2Bin.h"

std::string Hex2Bin(const std::string& text) {
    std::string result;
    for (const char c : text) {
        int value;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else {
            return std::string();
        }
        std::string nibble;
        for (int i = 0; i < 4; ++i) {
            nibble.insert(nibble.begin(), static_cast<char>('0' + value % 2));
            value /= 2;
        }
        result += nibble;
    }
    return result;
}
