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

// Whether `device` lies in its own kind's range in the programming port's bit and byte maps:
// X0-X377 and Y0-Y377 (octal), M0-M1535, S0-S999, T0-T255 and C0-C255 (the contacts). Each
// kind holds one range of the maps, and a larger number lands in another kind's (S1280 is
// the bit of Y0, M1536 that of CS0). False for any other letter.
bool withinItsKind(const DeviceName& device);

// The last device of `letter`'s kind as withinItsKind takes it (its octal value for X and
// Y: 255 is X377); nothing for any other letter.
std::optional<std::uint32_t> lastOfKind(char letter);

// That range as a user reads it, "M0-M1535"; the empty text for any other letter.
std::string kindRange(char letter);
