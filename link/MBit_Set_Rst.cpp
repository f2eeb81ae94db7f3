// SPDX-License-Identifier: MIT
#include "link/MBit_Set_Rst.h"

#include "link/Acknowledgement.h"
#include "link/Address.h"
#include "link/Ascii.h"
#include "link/Frame.h"
#include "link/MessageTexts.h"
#include "link/PortExchange.h"

namespace {

std::string force(MSComm& port, const std::string& address, char command, const char* message) {
    if (!isAddress(address)) {
        return std::string();
    }
    const std::string a = upperAscii(address);
    const std::string swapped = rightChars(a, 2) + a.substr(0, 2);
    const std::string payload = command + swapped + kEtx;
    return acknowledgementOf(
        Port_Exchange(port, Make_Frame(payload), ReplyScanner::acknowledgement(), message));
}

} // namespace

std::string Bit_Set(MSComm& port, const std::string& address) {
    return force(port, address, kCmdForceOn, kMsgSetTimeout);
}

std::string Bit_Rst(MSComm& port, const std::string& address) {
    return force(port, address, kCmdForceOff, kMsgResetTimeout);
}
