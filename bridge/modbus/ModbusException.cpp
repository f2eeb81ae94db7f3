// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusException.h"

#include <modbus/modbus.h>

int readException(const Outcome& outcome) {
    if (outcome.ok()) {
        return 0;
    }
    return outcome.kind == Outcome::Kind::Refused ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS
                                                  : MODBUS_EXCEPTION_GATEWAY_TARGET;
}

int writeException(const Outcome& outcome) {
    return outcome.ok() ? 0 : MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
}
