// SPDX-License-Identifier: MIT
// Whatever the line brings back: the reply scanner, the acknowledgement and Hex2Bin never
// crash, and give either nothing or a result of the promised shape. The scanner is fed the
// characters in pieces, as the line delivers them.

#include "link/Acknowledgement.h"
#include "link/Frame.h"
#include "link/MHex2Bin.h"
#include "link/ReplyScanner.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);

    // The first byte picks the piece size; a complete read reply is a frame whose checksum
    // holds, a complete acknowledgement one ACK or NAK.
    const std::size_t piece = size > 0 ? 1 + data[0] % 7 : 1;
    ReplyScanner frame = ReplyScanner::dataFrame(2);
    ReplyScanner acknowledgement = ReplyScanner::acknowledgement();
    for (std::size_t at = 0; at < reply.size(); at += piece) {
        frame.feed(reply.substr(at, piece));
        acknowledgement.feed(reply.substr(at, piece));
    }
    if (frame.state() == ReplyScanner::State::Complete) {
        const std::string& got = frame.reply();
        if (got.size() != 6 || got[0] != kStx || got[3] != kEtx ||
            Calc_Sum(got.substr(1, 3)) != got.substr(4)) {
            std::abort();
        }
    }
    // An acknowledgement is the first character: ACK, NAK, or a bad answer.
    const ReplyScanner::State ackState = acknowledgement.state();
    const bool ackShape = reply.empty()      ? ackState == ReplyScanner::State::Incomplete
                          : reply[0] == kAck ? ackState == ReplyScanner::State::Complete
                          : reply[0] == kNak ? ackState == ReplyScanner::State::Refused
                                             : ackState == ReplyScanner::State::BadAnswer;
    if (!ackShape || (!reply.empty() && acknowledgement.reply() != reply.substr(0, 1))) {
        std::abort();
    }

    const std::string byte =
        frame.state() == ReplyScanner::State::Complete ? frame.reply().substr(1, 2) : std::string();

    const std::string ack = ackText(reply);
    if (reply.empty() != ack.empty() || ack.size() > 2) {
        std::abort();
    }

    for (const std::string& text : {reply, byte}) {
        const std::string bits = Hex2Bin(text);
        if (!bits.empty() && bits.size() != 4 * text.size()) {
            std::abort();
        }
        for (const char c : bits) {
            if (c != '0' && c != '1') {
                std::abort();
            }
        }
    }
    return 0;
}
