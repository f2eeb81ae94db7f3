// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// What one Modbus request asks of a line, taken from the frame libmodbus received.
struct ModbusRequest {
    int unit = 0;
    int function = 0;
    std::uint16_t address = 0;
    int count = 0;
    std::vector<std::uint8_t> bits;       // written by 5 and 15: 0 or 1 each
    std::vector<std::uint16_t> registers; // written by 6, 16 and 23
    std::uint16_t writeAddress = 0;       // 23: where `registers` go, before the read
    // Not 0: the exception the request is answered with at once, before anything reaches a
    // line: 01 for a function the bridge does not serve, 03 for a count outside the
    // protocol's limits or data that does not match it, 02 for addresses past 0xFFFF.
    int exception = 0;
};

// The request in `adu`, `length` bytes that libmodbus's modbus_receive gave, whose function
// code follows `header` bytes (modbus_get_header_length). Serves functions 1, 2, 3, 4, 5, 6,
// 15, 16 and 23 (`address` and `count` are its read); any frame, however short or long,
// gives a request or an exception.
ModbusRequest modbusRequest(const std::uint8_t* adu, int length, int header);
