// SPDX-License-Identifier: MIT
#include "link/MByte_R_W.h"

#include "link/Acknowledgement.h"
#include "link/Address.h"
#include "link/Ascii.h"
#include "link/Frame.h"
#include "link/Hex.h"
#include "link/MHex2Bin.h"
#include "link/MessageTexts.h"
#include "link/PortExchange.h"

std::string Byte_Read(MSComm& port, const std::string& address) {
    return Hex2Bin(readBytes(port, address, 1));
}

std::string readBytes(MSComm& port, const std::string& address, int count) {
    if (!isAddress(address) || count < 1 || count > kMaxReadBytes) {
        return std::string();
    }
    const std::string payload = kCmdRead + upperAscii(address) + hexByte(count) + kEtx;
    const auto dataChars = static_cast<std::size_t>(2 * count);
    const auto reply = Port_Exchange(port, Make_Frame(payload), ReplyScanner::dataFrame(dataChars),
                                     kMsgReadTimeout);
    if (!reply) {
        return std::string();
    }
    // STX, the data characters, ETX and the checksum.
    const std::string data = reply->substr(1, dataChars);
    const bool hex = data.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    return hex ? data : std::string();
}

std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value) {
    if (!isAddress(address)) {
        return std::string();
    }
    std::string data = hexText(static_cast<std::uint16_t>(value));
    data = data.size() >= 2 ? rightChars(data, 2) : "0" + data;
    const std::string payload = kCmdWrite + upperAscii(address) + "01" + data + kEtx;
    return acknowledgementOf(Port_Exchange(port, Make_Frame(payload),
                                           ReplyScanner::acknowledgement(), kMsgWriteTimeout));
}
