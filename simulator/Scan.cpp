// SPDX-License-Identifier: MIT
#include "simulator/Scan.h"

namespace simulator {

namespace {

using std::chrono::microseconds;

// Works out from the time since the start which scan is running, and writes the relays, clocks and
// scan times that follow from it into the controller's memory. Nothing is counted between calls:
// applyScan derives the state afresh from ScanState, so calls may come at uneven intervals.
// setRelay and setRegister turn device numbers into places in that memory, and copyScanKept covers
// the bytes applyScan writes.
constexpr microseconds kPair = kShortScan + kLongScan;

void setRelay(Memory& memory, unsigned number, bool on) {
    setBitOf(memory, kSpecialRelayBit + (number - 8000), on);
}

// Registers lie low byte first: 18 in D8010 puts 12 hex at 0E14 and 00 at 0E15.
void setRegister(Memory& memory, unsigned number, std::uint16_t value) {
    const std::size_t at = kSpecialRegisterByte + 2 * (number - 8000);
    memory[at] = static_cast<std::uint8_t>(value & 0xFF);
    memory[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// On for the first half of each `period` since the start.
bool clock(microseconds sinceStart, microseconds period) {
    return sinceStart % period < period / 2;
}

std::uint16_t tenthsOfMs(microseconds time) {
    return static_cast<std::uint16_t>(time.count() / 100);
}

} // namespace

std::uint64_t scanNumber(microseconds sinceStart) {
    // Scans come in pairs, a short one and then a long one.
    const auto pairs = static_cast<std::uint64_t>(sinceStart / kPair);
    // With pairs of 4000 us, 5800 us is one whole pair and 1800 us over, which already falls in
    // the long scan: number 3.
    return 2 * pairs + (sinceStart % kPair >= kShortScan ? 1 : 0);
}

void applyScan(Memory& memory, const ScanState& state) {
    const std::uint64_t scan = scanNumber(state.sinceStart);
    const bool firstScan = state.running && scan == 0;
    setRelay(memory, 8000, state.running);
    setRelay(memory, 8001, !state.running);
    setRelay(memory, 8002, firstScan);
    setRelay(memory, 8003, !firstScan);
    setRelay(memory, 8011, clock(state.sinceStart, std::chrono::milliseconds(10)));
    setRelay(memory, 8012, clock(state.sinceStart, std::chrono::milliseconds(100)));
    setRelay(memory, 8013, clock(state.sinceStart, std::chrono::seconds(1)));
    setRelay(memory, 8014, clock(state.sinceStart, std::chrono::minutes(1)));
    if (!state.running) {
        return;
    }
    // The last complete scan, and the extremes of all scans up to it.
    const bool lastWasLong = scan > 0 && (scan - 1) % 2 == 1;
    const microseconds last = scan == 0 ? kShortScan : (lastWasLong ? kLongScan : kShortScan);
    setRegister(memory, 8010, tenthsOfMs(last));
    setRegister(memory, 8011, tenthsOfMs(kShortScan));
    // Before scan 2 no long scan has ended, so the longest so far equals the last.
    setRegister(memory, 8012, tenthsOfMs(scan >= 2 ? kLongScan : last));
}

void copyScanKept(const Memory& from, Memory& to) {
    for (const std::size_t at : {kSpecialRelayBit / 8, kSpecialRelayBit / 8 + 1}) {
        to[at] = from[at];
    }
    const std::size_t registers = kSpecialRegisterByte + 2 * 10;
    for (std::size_t at = registers; at < registers + 6; ++at) {
        to[at] = from[at];
    }
}

} // namespace simulator
