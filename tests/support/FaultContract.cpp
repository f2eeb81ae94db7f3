// SPDX-License-Identifier: MIT
#include "tests/support/FaultContract.h"

#include "link/MessageTexts.h"

using simulator::Fault;

namespace {

using Result = Promise::Result;
using Box = Promise::Box;

struct Row {
    Fault fault;
    Promise read;
    Promise command; // write, force on, force off
};

// clang-format off
constexpr Row kContract[] = {
    //  fault                 read                                         write and force
    {Fault::None,          {Result::Bits,            Box::None,     false}, {Result::Ack,     Box::None,    true}},
    {Fault::Split,         {Result::Bits,            Box::None,     false}, {Result::Ack,     Box::None,    true}},
    {Fault::Slow,          {Result::Bits,            Box::None,     false}, {Result::Ack,     Box::None,    true}},
    // Noise before a frame or after an answer belongs to no reply; a command is answered by
    // its first character, so noise in its place is no acknowledgement.
    {Fault::Trailing,      {Result::Bits,            Box::None,     false}, {Result::Ack,     Box::None,    true}},
    {Fault::Noise,         {Result::Bits,            Box::None,     false}, {Result::Empty,   Box::BadAnswer, true}},
    // Only a read answer carries data to spoil.
    {Fault::LowercaseData, {Result::BitsIfNoLetters, Box::None,     false}, {Result::Ack,     Box::None,    true}},
    {Fault::NonHexData,    {Result::Empty,           Box::None,     false}, {Result::Ack,     Box::None,    true}},
    {Fault::BadChecksum,   {Result::Empty,           Box::Checksum, false}, {Result::Ack,     Box::None,    true}},
    {Fault::Silence,       {Result::Empty,           Box::Timeout,  false}, {Result::Empty,   Box::Timeout, false}},
    {Fault::Stream,        {Result::Empty,           Box::Timeout,  false}, {Result::Empty,   Box::BadAnswer, false}},
    // A NAK is no frame, so a read runs into its budget; a command reports the refusal.
    {Fault::Nak,           {Result::Empty,           Box::Timeout,  false}, {Result::Refused, Box::Refused, false}},
    // The controller carries the command out; its answer comes after the budget.
    {Fault::Late,          {Result::Empty,           Box::Timeout,  false}, {Result::Empty,   Box::Timeout, true}},
    // Half the answer, then the rest after the budget: the part that came is no answer.
    {Fault::Pause,         {Result::Empty,           Box::Timeout,  false}, {Result::Empty,   Box::Timeout, true}},
    {Fault::HangUp,        {Result::Empty,           Box::Lost,     false}, {Result::Empty,   Box::Lost,    false}},
};
// clang-format on

std::string bitsOf(std::uint8_t value) {
    std::string bits;
    for (int b = 7; b >= 0; --b) {
        bits += ((value >> b) & 1) ? '1' : '0';
    }
    return bits;
}

} // namespace

Promise promiseFor(Op op, Fault fault) {
    for (const Row& row : kContract) {
        if (row.fault == fault) {
            return op == Op::Read ? row.read : row.command;
        }
    }
    return {Result::Empty, Box::None, false};
}

std::string expectedResult(Result result, std::uint8_t byte) {
    switch (result) {
    case Result::Bits:
        return bitsOf(byte);
    case Result::BitsIfNoLetters:
        return (byte >> 4) < 10 && (byte & 0x0F) < 10 ? bitsOf(byte) : std::string();
    case Result::Ack:
        return "6";
    case Result::Refused:
        return "15";
    case Result::Empty:
        break;
    }
    return {};
}

std::string expectedMessage(Box box, Op op, const std::string& device) {
    switch (box) {
    case Box::None:
        break;
    case Box::Timeout:
        return timeoutMessage(op);
    case Box::Checksum:
        return kMsgReadChecksum;
    case Box::Refused:
        return kMsgRefused;
    case Box::BadAnswer:
        return kMsgBadAnswer;
    case Box::Lost:
        return portFailureText(PortFailure::Lost, device);
    }
    return {};
}
