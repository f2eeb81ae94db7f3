#include "link/MByte_R_W.h"

#include "link/Ascii.h"
#include "link/Frame.h"
#include "link/Hex.h"
#include "link/MHex2Bin.h"
#include "link/MessageTexts.h"
#include "link/PortExchange.h"

std::string Byte_Read(MSComm& port, const std::string& address) {
    const std::string payload = kCmdRead + upperAscii(address) + "01" + kEtx;
    const auto reply = Port_Exchange(port, Make_Frame(payload), 6, kMsgReadTimeout);
    return reply ? Hex2Bin(readData(*reply)) : std::string();
}

std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value) {
    std::string data = hexText(static_cast<std::uint16_t>(value));
    data = data.size() >= 2 ? rightChars(data, 2) : "0" + data;
    const std::string payload = kCmdWrite + upperAscii(address) + "01" + data + kEtx;
    const auto reply = Port_Exchange(port, Make_Frame(payload), 1, kMsgWriteTimeout);
    return reply ? ackText(*reply) : std::string();
}
