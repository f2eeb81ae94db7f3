// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The last `count` characters of `text`, or all of it when it is shorter.
std::string rightChars(const std::string& text, std::size_t count);

// ASCII letters in uppercase; every other byte as it is.
char upperAscii(char c);
std::string upperAscii(const std::string& text);
