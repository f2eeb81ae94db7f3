#include "Text.h"

std::string Right(const std::string& text, std::size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = Upper(c);
    }
    return upper;
}
