// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "bridge/modbus/ModbusImage.h"
#include "bridge/modbus/ModbusRequest.h"
#include "link/MemorySpans.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class LinePoller;
struct LineReading;

// What a request is answered with: an exception, the values it read (none for a write), or,
// for a read from the poll, the round's image to answer from.
struct ModbusAnswer {
    int exception = 0;
    std::vector<std::uint8_t> bits;
    std::vector<std::uint16_t> registers;
    std::shared_ptr<const ModbusImage> from;
};

// Answers Modbus requests from the lines: reads of the devices a line polls from the image of
// its latest round, which the poller swaps in whole and clients share without a lock; reads
// of others and every write through the line's own queue, between its rounds and in order
// with its other writes. The unit identifier selects the line. The line's polls come first:
// reads on demand take at most kDemandShare of the line's time each period, one at a time,
// each expected to take as long a frame as the last one did; one that does not fit is
// answered at once with exception 06 (server device busy).
class ModbusGateway {
public:
    static constexpr double kDemandShare = 0.5;

    ModbusGateway() = default;
    ModbusGateway(const ModbusGateway&) = delete;
    ModbusGateway& operator=(const ModbusGateway&) = delete;

    // Serves `line` (it has a unit), which `poller` polls; before the first request.
    void addLine(const LineConfig& line, LinePoller* poller);
    // Whether a line has `unit`; the units of every line, lowest first. After the last
    // addLine.
    bool serves(int unit) const {
        return unit > 0 && unit < static_cast<int>(m_units.size()) &&
               m_units[static_cast<std::size_t>(unit)];
    }
    std::vector<int> units() const;
    // Answers `request`; blocks until it is (a write once the controller answered it). From
    // any thread but a poller's.
    ModbusAnswer serve(const ModbusRequest& request);
    // Answers the requests that wait, and every later one, with exception 0x0B.
    void stop() { m_stopping = true; }

private:
    struct Line {
        LineConfig config;
        LinePoller* poller = nullptr;
        ModbusCoverage coverage;
        // Swapped in by the poller's thread after each round; never changed once there.
        std::atomic<std::shared_ptr<const ModbusImage>> image;
        // On-demand reads: guards what follows.
        std::mutex demand;
        bool demandBusy = false;     // one waits for the line, or is on it
        qint64 windowStart = 0;      // this period's, on steadyMs()'s clock
        double demandUsedMs = 0;     // of the line's time in this period
        double demandMsPerFrame = 0; // as the last read on demand took; 0: none read yet
    };
    using Work = std::function<Outcome(MSComm&, MemoryImage&)>;

    void onRead(Line& line, const LineReading& reading);
    ModbusAnswer read(Line& line, const ModbusRequest& request);
    // Reads `cells` on the line, if its share of the period has room for it.
    ModbusAnswer readOnDemand(Line& line, ModbusTable table, const std::vector<ModbusCell>& cells);
    ModbusAnswer writeBits(Line& line, const ModbusRequest& request);
    ModbusAnswer writeRegisters(Line& line, const ModbusRequest& request);
    // Carries `work` out in the line's queue and waits for it.
    std::pair<Outcome, MemoryImage> onLine(Line& line, Work work);

    // By unit: 0 where no line has it.
    std::vector<Line*> m_units = std::vector<Line*>(256, nullptr);
    std::vector<std::unique_ptr<Line>> m_lines;
    std::atomic<bool> m_stopping = false;
};
