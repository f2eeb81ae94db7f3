// SPDX-License-Identifier: MIT
#include "link/MBit_Set_Rst.h"

#include "link/Acknowledgement.h"
#include "link/Address.h"
#include "link/ByteCommands.h"
#include "link/MessageTexts.h"
#include "link/PortExchange.h"

namespace {

std::string force(MSComm& port, const std::string& address, bool on, const char* message) {
    if (!isAddress(address)) {
        return std::string();
    }
    const auto reply =
        Port_Exchange(port, forceFrame(address, on), ReplyScanner::acknowledgement(), message);
    return reply ? ackText(*reply) : std::string();
}

} // namespace

std::string Bit_Set(MSComm& port, const std::string& address) {
    return force(port, address, true, kMsgSetTimeout);
}

std::string Bit_Rst(MSComm& port, const std::string& address) {
    return force(port, address, false, kMsgResetTimeout);
}
