#include "link/MFindAddr_Byte.h"

#include "link/DeviceName.h"
#include "link/Hex.h"

namespace {

// Eight inputs or outputs to a byte; the octal number is read as if it were decimal, so
// the tens digit picks the byte, and the numbers 80 to 99 that octal skips are closed up.
std::string octalGroupByte(const char* prefix, std::uint32_t number) {
    std::uint32_t group = number / 10;
    if (group > 7) {
        group -= 2;
    }
    return prefix + hexText(group);
}

} // namespace

std::string FindAddr_Byte(const std::string& name) {
    const auto device = parseDeviceName(name);
    if (!device) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X':
        return fourOrEmpty(octalGroupByte("008", n));
    case 'Y':
        return fourOrEmpty(octalGroupByte("00A", n));
    case 'M':
        return fourOrEmpty(hexBehind("010", "01", n / 8));
    case 'S':
        return fourOrEmpty(hexBehind("000", "00", n / 8));
    case 'T':
        return fourOrEmpty("00" + hexText(n / 8 + 192));
    case 'C':
        return fourOrEmpty("01" + hexText(n / 8 + 192));
    default:
        return std::string();
    }
}
