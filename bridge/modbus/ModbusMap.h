// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QList>
#include <cstdint>
#include <optional>
#include <vector>

// The controller's devices at Modbus addresses, as an FX3U's MODBUS adapter allocates them by
// default, so that a SCADA project written for one works through the bridge unchanged:
//
//   bits (coils; discrete inputs read the same)   registers (holding and input)
//   0x0000-0x1DFF  M0-M7679                       0x0000-0x1F3F  D0-D7999
//   0x1E00-0x1FFF  M8000-M8511                    0x1F40-0x213F  D8000-D8511
//   0x2000-0x2FFF  S0-S4095                       0x2140-0x233F  TN0-TN511
//   0x3000-0x31FF  TS0-TS511                      0x2340-0x2407  CN0-CN199
//   0x3200-0x32FF  CS0-CS255                      0x2408-0x2477  CN200-CN255, two
//   0x3300-0x33FF  Y0-Y377 (octal, in order)                     registers each, low word
//   0x3400-0x34FF  X0-X377, discrete inputs only                 first
//
// Only the devices the programming port reaches are there (M0-M1535, S0-S999, TS and CS
// 0-255, T0-T255, D as the word devices' map has them); an address of any other is no
// device.

// Which of the four tables a request reads or writes.
enum class ModbusTable { Coils, DiscreteInputs, HoldingRegisters, InputRegisters };

// One register: a 16-bit device, or one half of a 32-bit counter.
struct ModbusRegister {
    QString device; // "D100", "C200"
    Span span;      // the register's two bytes
    Span whole;     // the device's bytes: four for C200-C255
};

// The bit point at `address` in `table` (Coils or DiscreteInputs); nothing where the map has
// no device, or one the port does not reach.
std::optional<Point> modbusBit(ModbusTable table, std::uint16_t address);

// The register at `address` (either register table); nothing as for modbusBit.
std::optional<ModbusRegister> modbusRegister(std::uint16_t address);

// One address of the map as numbers, so that a request is served without a device's name:
// where its device's bytes are. Computed once from the rows above.
struct ModbusCell {
    bool present = false;   // false: no device there, or one the port does not reach
    bool inputOnly = false; // X: a discrete input, no coil
    Span span;              // a bit: its byte; a register: its two bytes
    Span whole;             // a register: its device's bytes (four for C200-C255)
    int bit = -1;           // a bit: which bit of its byte
};

// The cell at `address` in `table`: as modbusBit and modbusRegister have it, a cell that is
// not `present` where they give nothing.
const ModbusCell& modbusCell(ModbusTable table, std::uint16_t address);

// The cells of `count` addresses from `address` in `table`; nothing when any address of them
// holds no device.
std::optional<std::vector<ModbusCell>> modbusCells(ModbusTable table, std::uint16_t address,
                                                   int count);

// Whether `table` holds bits (coils, discrete inputs) rather than registers.
inline bool holdsBits(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs;
}

// The table a request of Modbus function `function` reads or writes: coils for 1, 5 and 15,
// discrete inputs for 2, input registers for 4, holding registers for the rest.
ModbusTable tableOf(int function);
