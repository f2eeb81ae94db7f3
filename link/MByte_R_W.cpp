// SPDX-License-Identifier: MIT
#include "link/MByte_R_W.h"

#include "link/Acknowledgement.h"
#include "link/Address.h"
#include "link/Ascii.h"
#include "link/ByteCommands.h"
#include "link/Hex.h"
#include "link/MHex2Bin.h"
#include "link/MessageTexts.h"
#include "link/PortExchange.h"

std::string Byte_Read(MSComm& port, const std::string& address) {
    if (!isAddress(address)) {
        return std::string();
    }
    // A NAK does not complete the panel's one-byte read: it runs into the budget.
    const auto reply = Port_Exchange(port, readFrame(address, 1), ReplyScanner::dataFrame(2, false),
                                     kMsgReadTimeout);
    return reply ? Hex2Bin(reply->substr(1, 2)) : std::string();
}

std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value) {
    if (!isAddress(address)) {
        return std::string();
    }
    std::string data = hexText(static_cast<std::uint16_t>(value));
    data = data.size() >= 2 ? rightChars(data, 2) : "0" + data;
    const auto reply = Port_Exchange(port, writeFrame(address, data),
                                     ReplyScanner::acknowledgement(), kMsgWriteTimeout);
    return reply ? ackText(*reply) : std::string();
}
