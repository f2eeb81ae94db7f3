// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A device name split into its parts: "y17" is letter 'Y', decimal reading 17, octal value 15.
struct DeviceName {
    char letter;          // uppercased
    std::uint32_t number; // the number text read as decimal digits
    std::uint32_t octal; // the number text read as octal digits (inputs and outputs count in octal)
};

// Splits `name` into its letter and number. An empty number text is number 0 ("Y" is Y0);
// leading zeros are read as digits ("Y007" is Y7). Returns nothing when the name is empty,
// when its number text holds anything but decimal digits, when an X or Y number holds 8 or 9
// (those count in octal), or when the number has more digits than any device's.
std::optional<DeviceName> parseDeviceName(const std::string& name);
