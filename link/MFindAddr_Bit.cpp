#include "MFindAddr_Bit.h"

#include "DeviceName.h"
#include "Hex.h"

namespace {

std::string stateBit(std::uint32_t number) {
    const std::string h = Hex(number);
    switch (h.size()) {
    case 1:
        return "000" + h;
    case 2:
        return "00" + h;
    default:
        return "0" + h;
    }
}

} // namespace

std::string FindAddr_Bit(const std::string& name) {
    const auto device = Parse_DeviceName(name);
    if (!device) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X':
        return Four_Or_Empty(Hex_Behind("040", "04", device->octal));
    case 'Y':
        return Four_Or_Empty(Hex_Behind("050", "05", device->octal));
    case 'M':
        return Four_Or_Empty("0" + Hex(n + 2048));
    case 'S':
        return Four_Or_Empty(stateBit(n));
    case 'T':
        return Four_Or_Empty("0" + Hex(n + 1536));
    case 'C':
        return Four_Or_Empty("0" + Hex(n + 3584));
    default:
        return std::string();
    }
}
