// SPDX-License-Identifier: MIT
#include "link/MFindAddr_Bit.h"

#include "link/Address.h"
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
    if (device && isBaseSpecialRelay(*device)) { // M8000 is bit 0F00, byte 01E0 × 8
        return "0" + hexText(kSpecialRelayBit + device->number - kFirstSpecialRelay);
    }
    // A number past its kind's range would force another kind's bit.
    if (!device || !withinItsKind(*device)) {
        return std::string();
    }
    const std::uint32_t n = device->number;
    switch (device->letter) {
    case 'X': // X0 is bit 0400, byte 0080 × 8
        return fourOrEmpty(hexBehind("040", "04", device->octal));
    case 'Y': // Y0 is bit 0500, byte 00A0 × 8
        return fourOrEmpty(hexBehind("050", "05", device->octal));
    case 'M': // M0 is bit 0800 (2048), byte 0100 × 8
        return fourOrEmpty("0" + hexText(n + 2048));
    case 'S': // S0 is bit 0000, byte 0000 × 8
        return fourOrEmpty(stateBit(n));
    case 'T': // T0 is bit 0600 (1536), byte 00C0 × 8
        return fourOrEmpty("0" + hexText(n + 1536));
    case 'C': // C0 is bit 0E00 (3584), byte 01C0 × 8
        return fourOrEmpty("0" + hexText(n + 3584));
    default:
        return std::string();
    }
}
