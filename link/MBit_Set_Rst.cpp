#include "MBit_Set_Rst.h"

#include "Frame.h"
#include "Messages.h"
#include "PortExchange.h"
#include "Text.h"

namespace {

std::string force(MSComm& port, const std::string& address, char command, const char* message) {
    const std::string a = Upper(address);
    const std::string swapped = Right(a, 2) + a.substr(0, 2);
    const std::string payload = command + swapped + ETX;
    const auto reply = Port_Exchange(port, Make_Frame(payload), 1, message);
    return reply ? Ack_Text(*reply) : std::string();
}

} // namespace

std::string Bit_Set(MSComm& port, const std::string& address) {
    return force(port, address, CMD_FORCE_ON, MSG_SET_TIMEOUT);
}

std::string Bit_Rst(MSComm& port, const std::string& address) {
    return force(port, address, CMD_FORCE_OFF, MSG_RESET_TIMEOUT);
}
