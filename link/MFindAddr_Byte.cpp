#include "MFindAddr_Byte.h"

#include "DeviceName.h"
#include "Hex.h"

namespace {

// Eight inputs or outputs to a byte; the octal number is read as if it were decimal, so
// the tens digit picks the byte, and the numbers 80 to 99 that octal skips are closed up.
std::string octalGroupByte(const char* prefix, std::uint32_t number) {
    std::uint32_t group = number / 10;
    if (group > 7) {
        group -= 2;
    }
    return prefix + Hex(group);
}

} // namespace

std::string FindAddr_Byte(const std::string& name) {
    const auto device = Parse_DeviceName(name);
    if (!device) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X':
        return Four_Or_Empty(octalGroupByte("008", n));
    case 'Y':
        return Four_Or_Empty(octalGroupByte("00A", n));
    case 'M':
        return Four_Or_Empty(Hex_Behind("010", "01", n / 8));
    case 'S':
        return Four_Or_Empty(Hex_Behind("000", "00", n / 8));
    case 'T':
        return Four_Or_Empty("00" + Hex(n / 8 + 192));
    case 'C':
        return Four_Or_Empty("01" + Hex(n / 8 + 192));
    default:
        return std::string();
    }
}
