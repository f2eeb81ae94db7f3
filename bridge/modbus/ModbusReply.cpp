// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusReply.h"

#include <algorithm>

int modbusReply(modbus_t* ctx, const std::uint8_t* query, int length, const ModbusRequest& request,
                const ModbusAnswer& answer) {
    if (answer.exception) {
        if (request.function >= 0x80) {
            // The library adds 0x80 to the function code, which would overflow into a valid
            // one (0x83 answered as 03): the answer carries the code as it came.
            std::uint8_t masked[MODBUS_MAX_ADU_LENGTH];
            std::copy(query, query + length, masked);
            masked[modbus_get_header_length(ctx)] &= 0x7F;
            return modbus_reply_exception(ctx, masked, static_cast<unsigned>(answer.exception));
        }
        return modbus_reply_exception(ctx, query, static_cast<unsigned>(answer.exception));
    }
    if (answer.from) {
        // A read from the poll: the round's table answers it as it is, with the library's
        // bounds check and copy.
        return modbus_reply(ctx, query, length, answer.from->mapping());
    }
    const int start = request.address;
    const int count = request.count;
    modbus_mapping_t* map = nullptr;
    switch (request.function) {
    case 1:
    case 5:
    case 15:
        map = modbus_mapping_new_start_address(start, count, 0, 0, 0, 0, 0, 0);
        break;
    case 2:
        map = modbus_mapping_new_start_address(0, 0, start, count, 0, 0, 0, 0);
        break;
    case 3:
    case 6:
    case 16:
        map = modbus_mapping_new_start_address(0, 0, 0, 0, start, count, 0, 0);
        break;
    case 23: {
        // One mapping over the write and the read: the library puts the write in first.
        const int first = std::min<int>(start, request.writeAddress);
        const int end = std::max<int>(
            start + count, request.writeAddress + static_cast<int>(request.registers.size()));
        map = modbus_mapping_new_start_address(0, 0, 0, 0, first, end - first, 0, 0);
        if (map) {
            for (std::size_t i = 0; i < answer.registers.size(); ++i) {
                map->tab_registers[start - first + static_cast<int>(i)] = answer.registers[i];
            }
        }
        break;
    }
    default:
        map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0, start, count);
        break;
    }
    if (!map) {
        return modbus_reply_exception(ctx, query, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
    }
    for (std::size_t i = 0; i < answer.bits.size(); ++i) {
        (request.function == 2 ? map->tab_input_bits : map->tab_bits)[i] = answer.bits[i];
    }
    for (std::size_t i = 0; i < answer.registers.size() && request.function != 23; ++i) {
        (request.function == 4 ? map->tab_input_registers : map->tab_registers)[i] =
            answer.registers[i];
    }
    const int sent = modbus_reply(ctx, query, length, map);
    modbus_mapping_free(map);
    return sent;
}
