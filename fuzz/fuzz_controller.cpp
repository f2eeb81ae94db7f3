// SPDX-License-Identifier: MIT
// Any byte stream into the virtual controller: it never crashes, and every answer it gives
// is ACK, NAK, or a well-formed read answer (STX, uppercase hex bytes, ETX, the right
// checksum), never garbage. Memory outside the image is never touched.

#include "simulator/Codes.h"
#include "simulator/Memory.h"
#include "simulator/RequestParser.h"
#include "simulator/Responder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using simulator::kAck;
using simulator::kEtx;
using simulator::kNak;
using simulator::kStx;

bool upperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void checkAnswer(const std::string& reply) {
    if (reply == std::string(1, kAck) || reply == std::string(1, kNak)) {
        return;
    }
    // STX, at least one byte as two hex digits, ETX, two checksum digits.
    if (reply.size() < 6 || reply.front() != kStx || reply[reply.size() - 3] != kEtx ||
        (reply.size() - 4) % 2 != 0) {
        std::abort();
    }
    const std::string data = reply.substr(1, reply.size() - 4);
    for (const char c : data) {
        if (!upperHex(c)) {
            std::abort();
        }
    }
    if (simulator::checksumOf(data + kEtx) != reply.substr(reply.size() - 2)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    simulator::Memory memory{};
    for (std::size_t i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<std::uint8_t>(i * 7);
    }
    simulator::RequestParser parser;
    for (std::size_t i = 0; i < size; ++i) {
        if (const auto request = parser.feed(static_cast<char>(data[i]))) {
            checkAnswer(simulator::answer(*request, memory));
        }
    }
    return 0;
}
