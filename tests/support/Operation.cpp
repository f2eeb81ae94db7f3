// SPDX-License-Identifier: MIT
#include "tests/support/Operation.h"

#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MessageTexts.h"

#include <cstdint>

std::string runOp(Op op, MSComm& port, const std::string& address, int value) {
    switch (op) {
    case Op::Read:
        return Byte_Read(port, address);
    case Op::Write:
        return Byte_Write(port, address, static_cast<std::int16_t>(value));
    case Op::Set:
        return Bit_Set(port, address);
    case Op::Rst:
        return Bit_Rst(port, address);
    }
    return {};
}

const char* timeoutMessage(Op op) {
    switch (op) {
    case Op::Read:
        return kMsgReadTimeout;
    case Op::Write:
        return kMsgWriteTimeout;
    case Op::Set:
        return kMsgSetTimeout;
    case Op::Rst:
        return kMsgResetTimeout;
    }
    return "";
}

const char* opName(Op op) {
    switch (op) {
    case Op::Read:
        return "read";
    case Op::Write:
        return "write";
    case Op::Set:
        return "force on";
    case Op::Rst:
        return "force off";
    }
    return "";
}
