// SPDX-License-Identifier: MIT
#include "link/DeviceName.h"

#include "link/Ascii.h"

namespace {

// No device of the controller has a number of more than four digits; five keep the
// arithmetic far from overflow and refuse what no table reaches.
constexpr std::size_t kMaxDigits = 5;

} // namespace

std::optional<DeviceName> parseDeviceName(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    DeviceName device{upperAscii(name.front()), 0, 0};
    const bool octal = device.letter == 'X' || device.letter == 'Y';
    std::size_t digits = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > (octal ? '7' : '9')) {
            return std::nullopt;
        }
        if (digits > 0 || c != '0') {
            ++digits;
        }
        if (digits > kMaxDigits) {
            return std::nullopt;
        }
        device.number = device.number * 10 + static_cast<std::uint32_t>(c - '0');
        device.octal = device.octal * 8 + static_cast<std::uint32_t>(c - '0');
    }
    return device;
}
