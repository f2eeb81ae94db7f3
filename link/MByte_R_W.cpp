#include "MByte_R_W.h"

#include "Frame.h"
#include "Hex.h"
#include "MHex2Bin.h"
#include "Messages.h"
#include "PortExchange.h"
#include "Text.h"

std::string Byte_Read(MSComm& port, const std::string& address) {
    const std::string payload = CMD_READ + Upper(address) + "01" + ETX;
    const auto reply = Port_Exchange(port, Make_Frame(payload), 6, MSG_READ_TIMEOUT);
    return reply ? Hex2Bin(Read_Data(*reply)) : std::string();
}

std::string Byte_Write(MSComm& port, const std::string& address, std::int16_t value) {
    std::string data = Hex(static_cast<std::uint16_t>(value));
    data = data.size() >= 2 ? Right(data, 2) : "0" + data;
    const std::string payload = CMD_WRITE + Upper(address) + "01" + data + ETX;
    const auto reply = Port_Exchange(port, Make_Frame(payload), 1, MSG_WRITE_TIMEOUT);
    return reply ? Ack_Text(*reply) : std::string();
}
