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

// One byte of the space a command reaches; nothing outside it.
using ByteAt = std::uint8_t* (*)(Memory&, ExtendedMemory*, std::size_t);

std::uint8_t* baseByte(Memory& memory, ExtendedMemory*, std::size_t address) {
    return address < kMemoryBytes ? &memory[address] : nullptr;
}

std::uint8_t* extendedSpaceByte(Memory& memory, ExtendedMemory* extended, std::size_t address) {
    return address < kExtendedBytes ? &extendedByte(memory, *extended, address) : nullptr;
}

// `fields` is the body without its command: address, count, and for a write the data.
std::string readBytes(const std::string& fields, Memory& memory, ExtendedMemory* extended,
                      ByteAt at) {
    if (fields.size() != 6) {
        return kNakReply;
    }
    const auto address = parseHex(fields.substr(0, 4));
    const auto count = parseHex(fields.substr(4, 2));
    if (!address || !count || *count == 0 || *count > kMaxCount ||
        !at(memory, extended, *address + *count - 1)) {
        return kNakReply;
    }
    std::string data;
    for (unsigned i = 0; i < *count; ++i) {
        data += hexByte(*at(memory, extended, *address + i));
    }
    data += kEtx;
    return kStx + data + checksumOf(data);
}

std::string writeBytes(const std::string& fields, Memory& memory, ExtendedMemory* extended,
                       ByteAt at) {
    if (fields.size() < 6) {
        return kNakReply;
    }
    const auto address = parseHex(fields.substr(0, 4));
    const auto count = parseHex(fields.substr(4, 2));
    if (!address || !count || *count == 0 || *count > kMaxCount ||
        !at(memory, extended, *address + *count - 1) || fields.size() != 6 + 2 * *count) {
        return kNakReply;
    }
    std::string values;
    for (unsigned i = 0; i < *count; ++i) {
        const auto value = parseHex(fields.substr(6 + 2 * i, 2));
        if (!value) {
            return kNakReply;
        }
        values += static_cast<char>(*value);
    }
    for (unsigned i = 0; i < *count; ++i) {
        *at(memory, extended, *address + i) = static_cast<std::uint8_t>(values[i]);
    }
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

std::string answer(const Request& request, Memory& memory, ExtendedMemory* extended) {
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
    const std::string& body = request.body;
    if (body.front() == 'E') {
        // The extended commands of FX3U-class controllers; others refuse them.
        if (!extended || body.size() < 3) {
            return kNakReply;
        }
        if (body.compare(0, 3, "E00") == 0) {
            return readBytes(body.substr(3), memory, extended, extendedSpaceByte);
        }
        if (body.compare(0, 3, "E10") == 0) {
            return writeBytes(body.substr(3), memory, extended, extendedSpaceByte);
        }
        return kNakReply;
    }
    switch (body.front()) {
    case '0':
        return readBytes(body.substr(1), memory, nullptr, baseByte);
    case '1':
        return writeBytes(body.substr(1), memory, nullptr, baseByte);
    case '7':
        return forceBit(request.body, memory, true);
    case '8':
        return forceBit(request.body, memory, false);
    default:
        return kNakReply;
    }
}

} // namespace simulator
