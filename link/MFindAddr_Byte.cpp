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

std::string relayByte(const char* oneDigitPrefix, const char* twoDigitPrefix,
                      std::uint32_t number) {
    const std::string h = Hex(number / 8);
    return (h.size() == 1 ? oneDigitPrefix : twoDigitPrefix) + h;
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
        return Four_Or_Empty(relayByte("010", "01", n));
    case 'S':
        return Four_Or_Empty(relayByte("000", "00", n));
    case 'T':
        return Four_Or_Empty("00" + Hex(n / 8 + 192));
    case 'C':
        return Four_Or_Empty("01" + Hex(n / 8 + 192));
    default:
        return std::string();
    }
}
