// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace simulator {

// The controller's memory as the programming port's base commands see it: the bit image
// 0000-01FF (the bit address of a device is its byte address * 8 + its bit number: Y0 is
// byte 00A0 and bit 0500, X0 is byte 0080 and bit 0400), timer values from 0800, counter
// values from 0A00 (C200-C255, 32-bit, from 0C00), the special registers D8000-D8255 from
// 0E00 and the data registers D0-D511 from 1000 to 13FF. The special relays M8000-M8255
// end the bit image: bytes 01E0-01FF, bits 0F00-0FFF. Words are stored low byte first.
inline constexpr std::size_t kMemoryBytes = 0x1400;
inline constexpr std::size_t kBitImageBytes = 0x200;
inline constexpr std::size_t kMemoryBits = kBitImageBytes * 8;
using Memory = std::array<std::uint8_t, kMemoryBytes>;

// The space of the extended commands E00 and E10 of FX3U-class controllers: D0-D7999 from
// 4000, D8000-D8511 from 8000, the special relays M8000-M8511 from 8C00. Where it reaches a
// register or relay the base space has too, the two are the same.
inline constexpr std::size_t kExtendedBytes = 0x8C40;
using ExtendedMemory = std::array<std::uint8_t, kExtendedBytes>;

inline bool bitOf(const Memory& memory, std::size_t bit) {
    return (memory[bit / 8] >> (bit % 8)) & 1;
}

inline void setBitOf(Memory& memory, std::size_t bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    memory[bit / 8] = on ? (memory[bit / 8] | mask) : (memory[bit / 8] & ~mask);
}

// The byte at `address` of the extended space: in `base` for the registers both spaces
// reach (D0-D511, D8000-D8255), else in `extended`.
inline std::uint8_t& extendedByte(Memory& base, ExtendedMemory& extended, std::size_t address) {
    if (address >= 0x4000 && address < 0x4400) {
        return base[0x1000 + (address - 0x4000)];
    }
    if (address >= 0x8000 && address < 0x8200) {
        return base[0x0E00 + (address - 0x8000)];
    }
    if (address >= 0x8C00 && address < 0x8C20) {
        return base[0x01E0 + (address - 0x8C00)];
    }
    return extended[address];
}

inline std::uint8_t extendedByte(const Memory& base, const ExtendedMemory& extended,
                                 std::size_t address) {
    return extendedByte(const_cast<Memory&>(base), const_cast<ExtendedMemory&>(extended), address);
}

} // namespace simulator
