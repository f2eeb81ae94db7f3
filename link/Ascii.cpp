// SPDX-License-Identifier: MIT
#include "link/Ascii.h"

std::string rightChars(const std::string& text, std::size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperAscii(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = upperAscii(c);
    }
    return upper;
}
