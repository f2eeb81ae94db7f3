// SPDX-License-Identifier: MIT
#include "link/MFindAddr_Byte.h"

#include "link/Address.h"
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
    if (device && isBaseSpecialRelay(*device)) { // M8000-M8007 are byte 01E0
        return "0" + hexText(kSpecialRelayByte + (device->number - kFirstSpecialRelay) / 8);
    }
    // A number past its kind's range would name another kind's byte; the octal rule of X
    // and Y closes up the gap of 80 to 99 once, and holds up to X177.
    const bool octal = device && (device->letter == 'X' || device->letter == 'Y');
    if (!device || !withinItsKind(*device) || (octal && device->octal > 0177)) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X': // X0-X7 are byte 0080
        return fourOrEmpty(octalGroupByte("008", n));
    case 'Y': // Y0-Y7 are byte 00A0
        return fourOrEmpty(octalGroupByte("00A", n));
    case 'M': // M0-M7 are byte 0100
        return fourOrEmpty(hexBehind("010", "01", n / 8));
    case 'S': // S0-S7 are byte 0000
        return fourOrEmpty(hexBehind("000", "00", n / 8));
    case 'T': // T0-T7 are byte 00C0 (192)
        return fourOrEmpty("00" + hexText(n / 8 + 192));
    case 'C': // C0-C7 are byte 01C0: 0100 + C0 (192)
        return fourOrEmpty("01" + hexText(n / 8 + 192));
    default:
        return std::string();
    }
}
