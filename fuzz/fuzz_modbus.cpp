// SPDX-License-Identifier: MIT
// Any bytes as a Modbus TCP frame, and as a Modbus RTU frame without its CRC: a request the
// bridge serves, or the exception it answers at once. A request's counts lie within the protocol's
// limits and its values match them; its devices, where the map has them, are one per address, bits
// of one byte and registers of two inside their device.

#include "bridge/modbus/ModbusMap.h"
#include "bridge/modbus/ModbusRequest.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

// The request in `length` bytes whose function code follows `header` bytes.
static int checkFrame(const std::uint8_t* data, int length, int header) {
    const ModbusRequest request = modbusRequest(data, length, header);
    check(request.exception >= 0 && request.exception <= 3);
    if (request.exception) {
        return 0;
    }
    const int f = request.function;
    check(f == 1 || f == 2 || f == 3 || f == 4 || f == 5 || f == 6 || f == 15 || f == 16 ||
          f == 23);
    const int most = f <= 2    ? 2000
                     : f <= 4  ? 125
                     : f <= 6  ? 1
                     : f == 15 ? 1968
                     : f == 16 ? 123
                               : 125;
    check(request.count >= 1 && request.count <= most);
    check(request.address + request.count <= 0x10000);
    const bool writesBits = f == 5 || f == 15;
    const bool writesRegisters = f == 6 || f == 16;
    check(request.bits.size() == (writesBits ? std::size_t(request.count) : 0));
    if (f == 23) {
        check(!request.registers.empty() && request.registers.size() <= 121 &&
              request.writeAddress + request.registers.size() <= 0x10000);
    } else {
        check(request.registers.size() == (writesRegisters ? std::size_t(request.count) : 0));
    }
    for (const auto bit : request.bits) {
        check(bit <= 1);
    }
    const auto cells = modbusCells(tableOf(f), request.address, request.count);
    if (!cells) {
        return 0;
    }
    const bool bits = f == 1 || f == 2 || writesBits;
    check(cells->size() == std::size_t(request.count));
    for (const ModbusCell& cell : *cells) {
        if (bits) {
            check(cell.bit >= 0 && cell.bit <= 7 && cell.span.bytes == 1);
        } else {
            check(cell.bit < 0 && cell.span.bytes == 2 &&
                  cell.span.extended == cell.whole.extended &&
                  cell.span.address >= cell.whole.address && cell.span.end() <= cell.whole.end());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libmodbus hands over at most one frame of its largest size.
    if (size > 260) {
        return 0;
    }
    const int length = static_cast<int>(size);
    checkFrame(data, length, 7); // MBAP header, then the unit
    checkFrame(data, length, 1); // the RTU slave address
    return 0;
}
