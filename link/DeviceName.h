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

// The special relays M8000-M8511, the controller's own flags (M8000 on in RUN, M8013 the
// 1 s clock). The base maps hold M8000-M8255 above the counters' contacts: byte 01E0 and
// bit 0F00 on. FX3U-class controllers hold M8256-M8511 too, reached only by the extended
// commands, whose space has M8000 at byte 8C00.
inline constexpr std::uint32_t kFirstSpecialRelay = 8000;
inline constexpr std::uint32_t kLastBaseSpecialRelay = 8255;
inline constexpr std::uint32_t kLastSpecialRelay = 8511;
inline constexpr std::uint32_t kSpecialRelayByte = 0x01E0;
inline constexpr std::uint32_t kSpecialRelayBit = 0x0F00;
inline constexpr std::uint32_t kExtendedSpecialRelayByte = 0x8C00;

// Whether `device` is one of M8000-M8511; of M8000-M8255, which the base commands reach.
bool isSpecialRelay(const DeviceName& device);
bool isBaseSpecialRelay(const DeviceName& device);
