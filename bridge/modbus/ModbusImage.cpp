// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusImage.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The point that holds each byte the points read, and the byte's place in it; the first
// point where two read the same byte.
using ByteSources = std::unordered_map<std::uint64_t, std::pair<int, int>>;

std::uint64_t keyOf(bool extended, std::uint32_t address) {
    return std::uint64_t(extended) << 32 | address;
}

ByteSources byteSources(const QList<Point>& points) {
    ByteSources sources;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const Span& span = points[i].span;
        for (int b = 0; b < span.bytes; ++b) {
            sources.try_emplace(keyOf(span.extended, span.address + static_cast<std::uint32_t>(b)),
                                static_cast<int>(i), b);
        }
    }
    return sources;
}

// The sources of `table`'s addresses, from the first to the last that the points cover.
std::pair<std::uint16_t, std::vector<ModbusCoverage::Source>>
covered(ModbusTable table, const QList<Point>& points, const ByteSources& bytes) {
    std::vector<ModbusCoverage::Source> sources;
    int first = -1;
    for (int address = 0; address < 0x10000; ++address) {
        const ModbusCell& cell = modbusCell(table, static_cast<std::uint16_t>(address));
        if (!cell.present) {
            continue;
        }
        const auto found = bytes.find(keyOf(cell.span.extended, cell.span.address));
        if (found == bytes.end()) {
            continue;
        }
        const auto [point, offset] = found->second;
        // A register's two bytes lie within one point's, or it is not polled.
        if (offset + cell.span.bytes > points[point].span.bytes) {
            continue;
        }
        if (first < 0) {
            first = address;
        }
        sources.resize(static_cast<std::size_t>(address - first + 1));
        sources.back() = {point, offset, std::max(cell.bit, 0)};
    }
    return {static_cast<std::uint16_t>(std::max(first, 0)), sources};
}

int hexDigit(char c) {
    return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
}

// The byte at `offset` of `hex` (two digits a byte); the caller knows it is there.
int byteAt(const QByteArray& hex, int offset) {
    return hexDigit(hex[2 * offset]) << 4 | hexDigit(hex[2 * offset + 1]);
}

bool holds(const QByteArray& hex, int offset, int bytes) {
    return hex.size() >= 2 * (offset + bytes);
}

ModbusImage::Cover coverOf(const std::vector<std::uint8_t>& states, int first, int address,
                           int count) {
    const int from = address - first;
    if (from < 0 || from + count > static_cast<int>(states.size())) {
        return ModbusImage::Cover::Partly;
    }
    const auto begin = states.begin() + from;
    const auto end = begin + count;
    // The usual case first: one pass that finds every address read.
    if (std::all_of(begin, end, [](std::uint8_t s) { return s == 1; })) {
        return ModbusImage::Cover::Whole;
    }
    return std::find(begin, end, 0) != end ? ModbusImage::Cover::Partly
                                           : ModbusImage::Cover::Missing;
}

} // namespace

ModbusCoverage modbusCoverage(const QList<Point>& points) {
    ModbusCoverage coverage;
    // Coils and discrete inputs read the same bits; the inputs' table has them all.
    const ByteSources bytes = byteSources(points);
    std::tie(coverage.firstBit, coverage.bits) =
        covered(ModbusTable::DiscreteInputs, points, bytes);
    std::tie(coverage.firstRegister, coverage.registers) =
        covered(ModbusTable::HoldingRegisters, points, bytes);
    return coverage;
}

ModbusImage::ModbusImage(const ModbusCoverage& coverage)
    : ModbusImage(coverage, false, {}, {}) {
}

ModbusImage::ModbusImage(const ModbusCoverage& coverage, bool online, const QList<QByteArray>& data,
                         std::chrono::steady_clock::time_point readAt)
    : m_read(readAt != std::chrono::steady_clock::time_point())
    , m_online(online)
    , m_readAt(readAt)
    , m_firstBit(coverage.firstBit)
    , m_bits(coverage.bits.size())
    , m_bitStates(coverage.bits.size(), kNotPolled)
    , m_firstRegister(coverage.firstRegister)
    , m_registers(coverage.registers.size())
    , m_registerStates(coverage.registers.size(), kNotPolled) {
    for (std::size_t i = 0; i < coverage.bits.size(); ++i) {
        const ModbusCoverage::Source& source = coverage.bits[i];
        if (source.point < 0) {
            continue;
        }
        m_bitStates[i] = kNotRead;
        if (source.point < data.size() && holds(data[source.point], source.offset, 1)) {
            m_bits[i] = static_cast<std::uint8_t>(
                byteAt(data[source.point], source.offset) >> source.bit & 1);
            m_bitStates[i] = kRead;
        }
    }
    for (std::size_t i = 0; i < coverage.registers.size(); ++i) {
        const ModbusCoverage::Source& source = coverage.registers[i];
        if (source.point < 0) {
            continue;
        }
        m_registerStates[i] = kNotRead;
        if (source.point < data.size() && holds(data[source.point], source.offset, 2)) {
            const QByteArray& hex = data[source.point];
            // The controller keeps a word low byte first.
            m_registers[i] = static_cast<std::uint16_t>(byteAt(hex, source.offset + 1) << 8 |
                                                        byteAt(hex, source.offset));
            m_registerStates[i] = kRead;
        }
    }
    m_mapping.start_bits = m_mapping.start_input_bits = m_firstBit;
    m_mapping.nb_bits = m_mapping.nb_input_bits = static_cast<int>(m_bits.size());
    m_mapping.tab_bits = m_mapping.tab_input_bits = m_bits.data();
    m_mapping.start_registers = m_mapping.start_input_registers = m_firstRegister;
    m_mapping.nb_registers = m_mapping.nb_input_registers = static_cast<int>(m_registers.size());
    m_mapping.tab_registers = m_mapping.tab_input_registers = m_registers.data();
}

ModbusImage::Cover ModbusImage::cover(ModbusTable table, std::uint16_t address, int count) const {
    if (holdsBits(table)) {
        // An input alone is no coil, though it is polled.
        // The inputs are the map's last row: a read that reaches them ends in them.
        if (table == ModbusTable::Coils &&
            modbusCell(ModbusTable::DiscreteInputs, static_cast<std::uint16_t>(address + count - 1))
                .inputOnly) {
            return Cover::Partly;
        }
        return coverOf(m_bitStates, m_firstBit, address, count);
    }
    return coverOf(m_registerStates, m_firstRegister, address, count);
}

std::vector<std::uint8_t> ModbusImage::bitsAt(std::uint16_t address, int count) const {
    const auto from = m_bits.begin() + (address - m_firstBit);
    return {from, from + count};
}

std::vector<std::uint16_t> ModbusImage::registersAt(std::uint16_t address, int count) const {
    const auto from = m_registers.begin() + (address - m_firstRegister);
    return {from, from + count};
}
