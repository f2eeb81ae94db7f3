// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The controller's word devices as the programming port reaches them: data registers and the
// current values of timers and counters. Data travels low byte first; a 32-bit value is two
// words, low word first.
//
//   device                  size    command       byte address
//   D0-D511                 16 bit  0 / 1         1000 + 2n
//   D8000-D8255 (special)   16 bit  0 / 1         0E00 + 2(n - 8000)
//   T0-T255 current value   16 bit  0 / 1         0800 + 2n
//   C0-C199 current value   16 bit  0 / 1         0A00 + 2n
//   C200-C255 current value 32 bit  0 / 1         0C00 + 4(n - 200)
//   D512-D7999              16 bit  E00 / E10     4000 + 2n      (FX3U/FX3G only)
//   D8256-D8511             16 bit  E00 / E10     8000 + 2(n - 8000)  (FX3U/FX3G only)
//
// The base commands serve wherever the base map reaches, so that every model answers.
struct WordDevice {
    char letter = 'D';        // D, T or C
    std::uint32_t number = 0; // decimal
    bool extended = false;    // reached only by the extended commands E00 and E10
    std::uint32_t address = 0;
    int bytes = 2; // 2, or 4 for C200-C255

    // "D100", "T5", "C200".
    std::string name() const;
};

// The word device `name` names: D, T or C (either case) and a decimal number in the map
// above; TN and CN are the same as T and C. Nothing for any other name.
std::optional<WordDevice> findWordDevice(const std::string& name);

// The device `offset` places after `first` in the same row of the map; nothing past the
// row's end (a run of devices never changes command or size on the way).
std::optional<WordDevice> wordDeviceAfter(const WordDevice& first, std::uint32_t offset);

// How a value is read from and written to a device's bytes.
enum class ValueType { Int16, UInt16, Int32, UInt32, Float, Hex };

std::optional<ValueType> valueTypeNamed(const std::string& name);
const char* valueTypeName(ValueType type);
// int32 for the 32-bit counters, int16 for every other device.
ValueType defaultValueType(const WordDevice& device);
// The bytes a value of `type` takes at `device`: a 32-bit type over a 16-bit device takes
// it and the next. Nothing when the type does not fit the device (a 16-bit type on a 32-bit
// counter), or when the value would run past the last device of its row (T255 as int32).
std::optional<int> valueBytes(ValueType type, const WordDevice& device);

// `text` as the bytes of a value of `type` (`bytes` of them, 2 or 4), low byte first, two
// uppercase hex digits a byte: decimal (a leading minus for the signed types and float), or
// 0x and hex digits; for the hex type hex digits with or without 0x ("1234" is 0x1234). Nothing
// when the text is no such value or it does not fit the type.
std::optional<std::string> encodeValue(const std::string& text, ValueType type, int bytes);

// The value held in `data` (bytes low first, as encodeValue gives them) as text: "1234",
// "-5", "1.5", or for hex the digits most significant first ("04D2").
std::string formatValue(const std::string& data, ValueType type);

// The bytes of `data` most significant first: "D204" gives "04D2".
std::string bigEndianHex(const std::string& data);
