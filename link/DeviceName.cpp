// SPDX-License-Identifier: MIT
#include "link/DeviceName.h"

#include "link/Ascii.h"

namespace {

// No device of the controller has a number of more than four digits; five keep the
// arithmetic far from overflow and refuse what no table reaches.
constexpr std::size_t kMaxDigits = 5;

struct KindRow {
    char letter;
    std::uint32_t last; // octal value for X and Y
    const char* range;
};

constexpr KindRow kKinds[] = {
    {'X', 0377, "X0-X377"}, {'Y', 0377, "Y0-Y377"}, {'M', 1535, "M0-M1535"},
    {'S', 999, "S0-S999"},  {'T', 255, "T0-T255"},  {'C', 255, "C0-C255"},
};

const KindRow* kindOf(char letter) {
    for (const KindRow& kind : kKinds) {
        if (kind.letter == letter) {
            return &kind;
        }
    }
    return nullptr;
}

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

bool withinItsKind(const DeviceName& device) {
    const KindRow* kind = kindOf(device.letter);
    const bool octal = device.letter == 'X' || device.letter == 'Y';
    return kind && (octal ? device.octal : device.number) <= kind->last;
}

std::string kindRange(char letter) {
    const KindRow* kind = kindOf(letter);
    return kind ? kind->range : std::string();
}

std::optional<std::uint32_t> lastOfKind(char letter) {
    const KindRow* kind = kindOf(letter);
    return kind ? std::optional(kind->last) : std::nullopt;
}

bool isSpecialRelay(const DeviceName& device) {
    return device.letter == 'M' && device.number >= kFirstSpecialRelay &&
           device.number <= kLastSpecialRelay;
}

bool isBaseSpecialRelay(const DeviceName& device) {
    return isSpecialRelay(device) && device.number <= kLastBaseSpecialRelay;
}
