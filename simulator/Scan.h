// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/Memory.h"

#include <chrono>
#include <cstdint>

namespace simulator {

// What the controller's own scan keeps in its special relays and registers, as a client reads
// them. In RUN: M8000 on and M8001 off, M8002 on for the first scan only and M8003 its
// opposite; in STOP M8000 off, M8001 on, M8002 off and M8003 on. The clocks run in both:
// M8011 (10 ms), M8012 (100 ms), M8013 (1 s) and M8014 (1 min), each on for the first half
// of its period. D8010-D8012 hold the last, shortest and longest scan in units of 0.1 ms
// while running, and stand still in STOP. The virtual controller's clients come after its
// first scan, as any controller's do.
struct ScanState {
    bool running = true;
    std::chrono::microseconds sinceStart{0};
};

// The scans alternate between these times, so that the three registers differ.
inline constexpr std::chrono::microseconds kShortScan{1800};
inline constexpr std::chrono::microseconds kLongScan{2200};

// The number of the scan running `sinceStart` after the start: 0 for the first.
std::uint64_t scanNumber(std::chrono::microseconds sinceStart);

// Sets the special relays and registers above in `memory` as they stand at `state`.
void applyScan(Memory& memory, const ScanState& state);

// Copies into `to` the bytes of `from` that the scan keeps (those of M8000-M8015 and of
// D8010-D8012), for a check of the rest of the memory against a model of it.
void copyScanKept(const Memory& from, Memory& to);

// The bit and byte addresses of the base space they live at.
inline constexpr std::size_t kSpecialRelayBit = 0x0F00;     // M8000
inline constexpr std::size_t kSpecialRegisterByte = 0x0E00; // D8000

} // namespace simulator
