// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusRequest.h"

#include <modbus/modbus.h>

namespace {

// Decodes a frame into a request in stages: function code, minimum length, count or value, write
// data, address range. The first check that fails sets the exception and returns at once, with the
// fields decoded so far left filled in. 16-bit fields are read high byte first, so 0x01 0x02 gives
// 0x0102; the reader checks no bounds, so each length check has to come before the reads it
// covers.
std::uint16_t wordAt(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

} // namespace

ModbusRequest modbusRequest(const std::uint8_t* adu, int length, int header) {
    ModbusRequest request;
    // The unit is the header's last byte, so a header of 0 would read before the frame. On this
    // return unit and function stay 0.
    if (header < 1 || length < header + 1) {
        request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return request;
    }
    request.unit = adu[header - 1];
    request.function = adu[header];
    const std::uint8_t* pdu = adu + header;
    const int pduLength = length - header;
    // The largest count the function may carry; 1 marks the single writes, whose second word is a
    // value and not a count.
    int most = 0;
    switch (request.function) {
    case 1:
    case 2:
        most = MODBUS_MAX_READ_BITS;
        break;
    case 3:
    case 4:
        most = MODBUS_MAX_READ_REGISTERS;
        break;
    case 5:
    case 6:
        most = 1;
        break;
    case 15:
        most = MODBUS_MAX_WRITE_BITS;
        break;
    case 16:
        most = MODBUS_MAX_WRITE_REGISTERS;
        break;
    case 23:
        most = MODBUS_MAX_WR_READ_REGISTERS;
        break;
    default:
        request.exception = MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
        return request;
    }
    // Function code, address and second word: 1 + 2 + 2 bytes.
    if (pduLength < 5) {
        request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return request;
    }
    request.address = wordAt(pdu + 1);
    const std::uint16_t second = wordAt(pdu + 3);
    request.count = most == 1 ? 1 : second;
    if (request.function == 5) {
        if (second != 0xFF00 && second != 0x0000) {
            request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
            return request;
        }
        request.bits = {static_cast<std::uint8_t>(second == 0xFF00)};
    } else if (request.function == 6) {
        request.registers = {second};
    } else if (request.count < 1 || request.count > most) {
        request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return request;
    }
    if (request.function == 15 || request.function == 16) {
        // Bits are packed eight to a byte and rounded up: 10 coils take (10 + 7) / 8 = 2 bytes, 10
        // registers take 20.
        const int bytes = request.function == 15 ? (request.count + 7) / 8 : 2 * request.count;
        if (pduLength < 6 || pdu[5] != bytes || pduLength < 6 + bytes) {
            request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
            return request;
        }
        if (request.function == 15) {
            // Sized first, because the library writes one byte per bit straight into the buffer.
            request.bits.resize(static_cast<std::size_t>(request.count));
            modbus_set_bits_from_bytes(request.bits.data(), 0, static_cast<unsigned>(request.count),
                                       pdu + 6);
        } else {
            for (int i = 0; i < request.count; ++i) {
                request.registers.push_back(wordAt(pdu + 6 + 2 * i));
            }
        }
    }
    if (request.function == 23) {
        // Then the write: its address, count, byte count and values.
        if (pduLength < 10) {
            request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
            return request;
        }
        request.writeAddress = wordAt(pdu + 5);
        const int written = wordAt(pdu + 7);
        // The values start at offset 10, after the byte count in pdu[9].
        if (written < 1 || written > MODBUS_MAX_WR_WRITE_REGISTERS || pdu[9] != 2 * written ||
            pduLength < 10 + 2 * written) {
            request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
            return request;
        }
        for (int i = 0; i < written; ++i) {
            request.registers.push_back(wordAt(pdu + 10 + 2 * i));
        }
        if (request.writeAddress + written > 0x10000) {
            request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
            return request;
        }
    }
    // The sum is an int and does not wrap: 0xFFFF with count 1 gives 0x10000 and passes, with
    // count 2 it is refused.
    if (request.address + request.count > 0x10000) {
        request.exception = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    }
    return request;
}
