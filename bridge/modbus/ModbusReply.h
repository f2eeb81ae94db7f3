// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/modbus/ModbusGateway.h"
#include "bridge/modbus/ModbusRequest.h"

#include <cstdint>
#include <modbus/modbus.h>

// Answers `query` (`length` bytes as modbus_receive gave them, `request` taken from it) with
// `answer`: from the round's table, or with its values through a mapping of just the
// request's addresses; the library checks it and composes the answer, over TCP or RTU as
// `ctx` is. Returns what modbus_reply returns: the bytes sent, or -1 with errno set.
int modbusReply(modbus_t* ctx, const std::uint8_t* query, int length, const ModbusRequest& request,
                const ModbusAnswer& answer);
