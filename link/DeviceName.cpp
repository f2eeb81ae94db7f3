// SPDX-License-Identifier: MIT
#include "link/DeviceName.h"

#include "link/Ascii.h"
#include "link/Hex.h"

namespace {

// No device of the controller has a number of more than four digits.
constexpr std::size_t kMaxDigits = 5;

} // namespace

std::optional<DeviceName> parseDeviceName(const std::string& name) {
    if (name.empty() || name.size() - 1 > kMaxDigits) {
        return std::nullopt;
    }
    DeviceName device{upperAscii(name.front()), 0, 0};
    const bool octal = device.letter == 'X' || device.letter == 'Y';
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > (octal ? '7' : '9')) {
            return std::nullopt;
        }
        device.number = device.number * 10 + static_cast<std::uint32_t>(c - '0');
        device.octal = device.octal * 8 + static_cast<std::uint32_t>(c - '0');
    }
    return device;
}

std::string fourOrEmpty(const std::string& address) {
    return address.size() == 4 ? address : std::string();
}

std::string hexBehind(const char* oneDigitPrefix, const char* longerPrefix, std::uint32_t value) {
    const std::string h = hexText(value);
    return (h.size() == 1 ? oneDigitPrefix : longerPrefix) + h;
}
