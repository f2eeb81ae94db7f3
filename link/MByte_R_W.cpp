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
    if (!isAddress(address)) {
        return std::string();
    }
    const std::string payload = kCmdRead + upperAscii(address) + "01" + kEtx;
    const auto reply =
        Port_Exchange(port, Make_Frame(payload), ReplyScanner::dataFrame(2), kMsgReadTimeout);
    return reply ? Hex2Bin(readData(*reply)) : std::string();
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
