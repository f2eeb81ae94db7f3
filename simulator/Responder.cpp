// SPDX-License-Identifier: MIT
#include "simulator/Responder.h"

#include "simulator/Codes.h"

#include <optional>

namespace simulator {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kMaxCount = 64;

// Uppercase hexadecimal digits only, as the port writes them.
std::optional<unsigned> parseHex(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string hexByte(std::uint8_t value) {
    return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

const std::string kAckReply(1, kAck);
const std::string kNakReply(1, kNak);

std::string readBytes(const std::string& body, const Memory& memory) {
    if (body.size() != 7) {
        return kNakReply;
    }
    const auto address = parseHex(body.substr(1, 4));
    const auto count = parseHex(body.substr(5, 2));
    if (!address || !count || *count == 0 || *count > kMaxCount ||
        *address + *count > kMemoryBytes) {
        return kNakReply;
    }
    std::string data;
    for (unsigned i = 0; i < *count; ++i) {
        data += hexByte(memory[*address + i]);
    }
    data += kEtx;
    return kStx + data + checksumOf(data);
}

std::string writeBytes(const std::string& body, Memory& memory) {
    if (body.size() < 7) {
        return kNakReply;
    }
    const auto address = parseHex(body.substr(1, 4));
    const auto count = parseHex(body.substr(5, 2));
    if (!address || !count || *count == 0 || *count > kMaxCount ||
        *address + *count > kMemoryBytes || body.size() != 7 + 2 * *count) {
        return kNakReply;
    }
    Memory written = memory;
    for (unsigned i = 0; i < *count; ++i) {
        const auto value = parseHex(body.substr(7 + 2 * i, 2));
        if (!value) {
            return kNakReply;
        }
        written[*address + i] = static_cast<std::uint8_t>(*value);
    }
    memory = written;
    return kAckReply;
}

std::string forceBit(const std::string& body, Memory& memory, bool on) {
    if (body.size() != 5) {
        return kNakReply;
    }
    // The bit address travels low half first: 0005 is bit 0500.
    const auto bit = parseHex(body.substr(3, 2) + body.substr(1, 2));
    if (!bit || *bit >= kMemoryBits) {
        return kNakReply;
    }
    setBitOf(memory, *bit, on);
    return kAckReply;
}

} // namespace

std::string checksumOf(const std::string& text) {
    unsigned sum = 0;
    for (const char c : text) {
        sum += static_cast<unsigned char>(c);
    }
    return hexByte(static_cast<std::uint8_t>(sum & 0xFF));
}

std::string answer(const Request& request, Memory& memory) {
    switch (request.kind) {
    case Request::Kind::Enquiry:
        return kAckReply;
    case Request::Kind::Malformed:
        return kNakReply;
    case Request::Kind::Frame:
        break;
    }
    if (request.body.empty() || checksumOf(request.body + kEtx) != request.checksum) {
        return kNakReply;
    }
    switch (request.body.front()) {
    case '0':
        return readBytes(request.body, memory);
    case '1':
        return writeBytes(request.body, memory);
    case '7':
        return forceBit(request.body, memory, true);
    case '8':
        return forceBit(request.body, memory, false);
    default:
        return kNakReply;
    }
}

} // namespace simulator
