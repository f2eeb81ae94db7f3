// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/modbus/ModbusMap.h"
#include "points/Point.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <cstdint>
#include <modbus/modbus.h>
#include <vector>

// Which bytes of which polled point each Modbus address reads, computed once a line.
struct ModbusCoverage {
    struct Source {
        int point = -1; // index into the line's points; -1: no polled point covers it
        int offset = 0; // the (low) byte's place in the point's bytes
        int bit = 0;    // a bit: which bit of that byte
    };
    std::uint16_t firstBit = 0;
    std::vector<Source> bits; // by address from firstBit
    std::uint16_t firstRegister = 0;
    std::vector<Source> registers; // by address from firstRegister
};

// The addresses of both bit tables and both register tables that `points` cover: an
// address is covered when its device's bytes lie within one point's bytes.
ModbusCoverage modbusCoverage(const QList<Point>& points);

// A line's answers to Modbus reads as one round left them, as libmodbus answers from a
// table: the values of every address a polled point covers, which of them the round did not
// read, and when it was read. Built once a round and never changed after, so that any number
// of clients answer from it at once, with no lock, while the next round builds the next.
class ModbusImage {
public:
    // What a read of some addresses finds.
    enum class Cover {
        Whole,   // every address polled and read
        Missing, // every address polled, some not read in the round (refused)
        Partly,  // some address no polled point covers: read on demand
    };

    // Before the first round: every covered address polled and none read yet.
    explicit ModbusImage(const ModbusCoverage& coverage);
    // After a round: `data` by point, its bytes as hex (empty: not read), as LinePoller reads.
    ModbusImage(const ModbusCoverage& coverage, bool online, const QList<QByteArray>& data,
                std::chrono::steady_clock::time_point readAt);
    ModbusImage(const ModbusImage&) = delete;
    ModbusImage& operator=(const ModbusImage&) = delete;

    bool isRead() const { return m_read; }
    bool isOnline() const { return m_online; }
    std::chrono::steady_clock::time_point readAt() const { return m_readAt; }

    Cover cover(ModbusTable table, std::uint16_t address, int count) const;
    // The values at `count` addresses from `address`, which cover() found Whole.
    std::vector<std::uint8_t> bitsAt(std::uint16_t address, int count) const;
    std::vector<std::uint16_t> registersAt(std::uint16_t address, int count) const;
    // The table for libmodbus's modbus_reply to read a request's values from; coils and
    // discrete inputs are one table, holding and input registers another. Only reads may
    // be answered from it: the library writes a write's values into the table.
    modbus_mapping_t* mapping() const { return &m_mapping; }

private:
    enum State : std::uint8_t { kNotPolled, kRead, kNotRead };

    bool m_read = false;
    bool m_online = false;
    std::chrono::steady_clock::time_point m_readAt;
    std::uint16_t m_firstBit = 0;
    std::vector<std::uint8_t> m_bits;
    std::vector<std::uint8_t> m_bitStates;
    std::uint16_t m_firstRegister = 0;
    std::vector<std::uint16_t> m_registers;
    std::vector<std::uint8_t> m_registerStates;
    mutable modbus_mapping_t m_mapping{};
};
