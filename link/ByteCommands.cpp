// SPDX-License-Identifier: MIT
#include "link/ByteCommands.h"

#include "link/Address.h"
#include "link/Ascii.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/MemorySpans.h"

namespace {

bool isHexData(const std::string& data) {
    return !data.empty() && data.size() % 2 == 0 &&
           data.size() <= 2 * static_cast<std::size_t>(kMaxFrameBytes) &&
           data.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

namespace {

// The base commands' span from `address` (four hex digits, either case) on.
Span baseSpan(const std::string& address, std::size_t bytes) {
    return {false, static_cast<std::uint32_t>(std::stoul(address, nullptr, 16)),
            static_cast<int>(bytes)};
}

} // namespace

std::string readFrame(const std::string& address, int count) {
    return spanReadFrame(baseSpan(address, static_cast<std::size_t>(count)));
}

std::string writeFrame(const std::string& address, const std::string& hexData) {
    return spanWriteFrame(baseSpan(address, hexData.size() / 2), hexData);
}

std::string forceFrame(const std::string& address, bool on) {
    const std::string a = upperAscii(address);
    const std::string swapped = rightChars(a, 2) + a.substr(0, 2);
    return Make_Frame((on ? kCmdForceOn : kCmdForceOff) + swapped + kEtx);
}

Outcome readBytes(MSComm& port, const std::string& address, int count) {
    if (!isAddress(address) || count < 1 || count > kMaxFrameBytes) {
        return notSent();
    }
    return exchange(port, readFrame(address, count),
                    ReplyScanner::dataFrame(2 * static_cast<std::size_t>(count)));
}

Outcome writeBytes(MSComm& port, const std::string& address, const std::string& hexData) {
    if (!isAddress(address) || !isHexData(hexData)) {
        return notSent();
    }
    return exchange(port, writeFrame(address, hexData), ReplyScanner::acknowledgement());
}

Outcome forceBit(MSComm& port, const std::string& address, bool on) {
    if (!isAddress(address)) {
        return notSent();
    }
    return exchange(port, forceFrame(address, on), ReplyScanner::acknowledgement());
}

std::string dataOf(const Outcome& outcome) {
    // STX, the data characters, ETX and the checksum.
    if (!outcome.ok() || outcome.reply.size() < 4) {
        return std::string();
    }
    return outcome.reply.substr(1, outcome.reply.size() - 4);
}
