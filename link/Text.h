#pragma once

#include <string>

// The last `count` characters of `text`, or all of it when it is shorter.
std::string Right(const std::string& text, std::size_t count);

// ASCII letters in uppercase; every other byte as it is.
char Upper(char c);
std::string Upper(const std::string& text);
