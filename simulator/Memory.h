// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace simulator {

// The controller's device image as the programming port sees it: bytes 0000-01FF, with the
// bit address of a device being its byte address * 8 + its bit number (Y0 is byte 00A0 and
// bit 0500, X0 is byte 0080 and bit 0400).
inline constexpr std::size_t kMemoryBytes = 0x200;
inline constexpr std::size_t kMemoryBits = kMemoryBytes * 8;
using Memory = std::array<std::uint8_t, kMemoryBytes>;

inline bool bitOf(const Memory& memory, std::size_t bit) {
    return (memory[bit / 8] >> (bit % 8)) & 1;
}

inline void setBitOf(Memory& memory, std::size_t bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    memory[bit / 8] = on ? (memory[bit / 8] | mask) : (memory[bit / 8] & ~mask);
}

} // namespace simulator
