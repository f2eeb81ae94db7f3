#include "link/MFindAddr_Bit.h"

#include "link/DeviceName.h"
#include "link/Hex.h"

namespace {

std::string stateBit(std::uint32_t number) {
    const std::string h = hexText(number);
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
    const auto device = parseDeviceName(name);
    if (!device) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X':
        return fourOrEmpty(hexBehind("040", "04", device->octal));
    case 'Y':
        return fourOrEmpty(hexBehind("050", "05", device->octal));
    case 'M':
        return fourOrEmpty("0" + hexText(n + 2048));
    case 'S':
        return fourOrEmpty(stateBit(n));
    case 'T':
        return fourOrEmpty("0" + hexText(n + 1536));
    case 'C':
        return fourOrEmpty("0" + hexText(n + 3584));
    default:
        return std::string();
    }
}
