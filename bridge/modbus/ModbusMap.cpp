// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusMap.h"

#include "points/PointNames.h"

namespace {

// A row of the map: `count` addresses from `first`, the devices `letters` from `number`.
struct Row {
    std::uint16_t first;
    int count;
    const char* letters;
    int number;
    // The number is written in base 8 in the name, so the ninth address of such a row is device
    // 10, not 8.
    bool octal = false;
    bool inputsOnly = false;
};

// Each row starts where the one before it ends and none overlap, so an address matches at most
// one. A row added at the end must move kBitsEnd too, or bitCells() never reaches it.
constexpr Row kBitRows[] = {
    {0x0000, 7680, "M", 0},
    {0x1E00, 512, "M", 8000},
    {0x2000, 4096, "S", 0},
    {0x3000, 512, "TS", 0},
    {0x3200, 256, "CS", 0},
    {0x3300, 256, "Y", 0, true},
    {0x3400, 256, "X", 0, true, true},
};

constexpr Row kRegisterRows[] = {
    {0x0000, 8000, "D", 0},
    {0x1F40, 512, "D", 8000},
    {0x2140, 512, "TN", 0},
    {0x2340, 200, "CN", 0},
};
// CN200-CN255: 32-bit counters, two registers each.
constexpr std::uint16_t kLongCounters = 0x2408;
constexpr int kLongCounterCount = 56;

// The sum is worked out as int, so a row that ends at the top of the 16-bit range would not wrap.
const Row* rowOf(const Row* begin, const Row* end, std::uint16_t address) {
    for (const Row* row = begin; row != end; ++row) {
        if (address >= row->first && address < row->first + row->count) {
            return row;
        }
    }
    return nullptr;
}

// The reason for a refusal is dropped: a name parsePoint rejects simply becomes an address with no
// device. That is how a row can span more numbers than can be reached.
std::optional<Point> pointNamed(const QString& name) {
    QString why;
    return parsePoint(name, &why);
}

} // namespace

std::optional<Point> modbusBit(ModbusTable table, std::uint16_t address) {
    const Row* row = rowOf(std::begin(kBitRows), std::end(kBitRows), address);
    if (!row || (row->inputsOnly && table != ModbusTable::DiscreteInputs)) {
        return std::nullopt;
    }
    // For example, 0x3309 is 9 past the Y row's first address, and 9 in octal gives "Y11".
    const int number = row->number + (address - row->first);
    return pointNamed(QLatin1String(row->letters) + QString::number(number, row->octal ? 8 : 10));
}

std::optional<ModbusRegister> modbusRegister(std::uint16_t address) {
    QString name;
    int half = 0;
    if (address >= kLongCounters && address < kLongCounters + 2 * kLongCounterCount) {
        // Two addresses share a counter: 0x240B is 3 past the start, so it is CN201 (3 / 2 = 1)
        // and its second half (3 % 2 = 1).
        name = QStringLiteral("CN%1").arg(200 + (address - kLongCounters) / 2);
        half = (address - kLongCounters) % 2;
    } else if (const Row* row =
                   rowOf(std::begin(kRegisterRows), std::end(kRegisterRows), address)) {
        name = QLatin1String(row->letters) + QString::number(row->number + (address - row->first));
    } else {
        return std::nullopt;
    }
    const auto point = pointNamed(name);
    if (!point) {
        return std::nullopt;
    }
    ModbusRegister reg;
    reg.device = point->name;
    reg.whole = point->span;
    // Half 1 starts two bytes into the counter, half 0 at its first byte; for a 16-bit device half
    // stays 0.
    reg.span = {point->span.extended, point->span.address + static_cast<std::uint32_t>(2 * half),
                2};
    return reg;
}

namespace {

// The addresses past the last row: no device.
constexpr std::uint16_t kBitsEnd = 0x3500;
constexpr std::uint16_t kRegistersEnd = kLongCounters + 2 * kLongCounterCount;

std::vector<ModbusCell> bitCells() {
    std::vector<ModbusCell> cells(kBitsEnd);
    for (std::uint16_t address = 0; address < kBitsEnd; ++address) {
        if (const auto bit = modbusBit(ModbusTable::DiscreteInputs, address)) {
            ModbusCell& cell = cells[address];
            cell.present = true;
            // The discrete inputs' table is the wider one, so it decides what is present, and a
            // second lookup as a coil marks the addresses that only inputs have.
            cell.inputOnly = !modbusBit(ModbusTable::Coils, address);
            cell.span = bit->span;
            cell.whole = bit->span;
            cell.bit = bit->bit;
        }
    }
    return cells;
}

// The cells' bit stays -1 here, as a register has none.
std::vector<ModbusCell> registerCells() {
    std::vector<ModbusCell> cells(kRegistersEnd);
    for (std::uint16_t address = 0; address < kRegistersEnd; ++address) {
        if (const auto reg = modbusRegister(address)) {
            ModbusCell& cell = cells[address];
            cell.present = true;
            cell.span = reg->span;
            cell.whole = reg->whole;
        }
    }
    return cells;
}

} // namespace

// The tables are built on the first call, which parses every name once; C++ makes that
// initialization safe between threads. The returned reference stays valid until the program exits,
// for kNone too.
const ModbusCell& modbusCell(ModbusTable table, std::uint16_t address) {
    static const ModbusCell kNone;
    static const std::vector<ModbusCell> kBits = bitCells();
    static const std::vector<ModbusCell> kRegisters = registerCells();
    if (holdsBits(table)) {
        if (address >= kBits.size() ||
            (kBits[address].inputOnly && table != ModbusTable::DiscreteInputs)) {
            return kNone;
        }
        return kBits[address];
    }
    return address < kRegisters.size() ? kRegisters[address] : kNone;
}

std::optional<std::vector<ModbusCell>> modbusCells(ModbusTable table, std::uint16_t address,
                                                   int count) {
    // The last address may be 0xFFFF: 0xFFFF with a count of 1 passes, with 2 it is refused, so
    // the cast below never wraps round to address 0.
    if (count < 1 || address + count > 0x10000) {
        return std::nullopt;
    }
    std::vector<ModbusCell> cells;
    cells.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ModbusCell& cell = modbusCell(table, static_cast<std::uint16_t>(address + i));
        if (!cell.present) {
            return std::nullopt;
        }
        cells.push_back(cell);
    }
    return cells;
}

ModbusTable tableOf(int function) {
    switch (function) {
    case 1:
    case 5:
    case 15:
        return ModbusTable::Coils;
    case 2:
        return ModbusTable::DiscreteInputs;
    case 4:
        return ModbusTable::InputRegisters;
    // Functions 3, 6, 16 and 23 land here, but so does any unknown code, so the result does not
    // show that a function is supported.
    default:
        return ModbusTable::HoldingRegisters;
    }
}
