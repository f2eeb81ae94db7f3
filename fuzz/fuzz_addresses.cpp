// SPDX-License-Identifier: MIT
// Any text as a device name: both translations give the empty text or four uppercase hex
// digits, and the letter's case never matters.

#include "link/MFindAddr_Bit.h"
#include "link/MFindAddr_Byte.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkAddress(const std::string& address) {
    if (address.empty()) {
        return;
    }
    if (address.size() != 4) {
        std::abort();
    }
    for (const char c : address) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string byte = FindAddr_Byte(name);
    const std::string bit = FindAddr_Bit(name);
    checkAddress(byte);
    checkAddress(bit);

    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        std::string upper = name;
        upper[0] = static_cast<char>(name[0] - 'a' + 'A');
        if (FindAddr_Byte(upper) != byte || FindAddr_Bit(upper) != bit) {
            std::abort();
        }
    }
    return 0;
}
