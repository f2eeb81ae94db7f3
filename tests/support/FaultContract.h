// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/Fault.h"
#include "tests/support/Operation.h"

#include <cstdint>
#include <string>

// What the link promises for one operation under one fault of the controller: the one
// statement of it, read by the operation tests and by the soak.
struct Promise {
    enum class Result {
        Bits,            // the byte's eight bits
        BitsIfNoLetters, // the bits when the byte's hex has no digit A-F, else the empty text
        Ack,             // "6"
        Refused,         // "15"
        Empty,           // the empty text
    };
    enum class Box {
        None,
        Timeout,   // the operation's own time-out message
        Checksum,  // "读取数据校验错误！"
        Refused,   // "PLC 拒绝了该命令！"
        BadAnswer, // "PLC 应答无效！"
        Lost,      // the port's lost-line message, naming the device
    };
    Result result;
    Box box;
    bool carriedOut; // whether the controller carries a write or force out
};

Promise promiseFor(Op op, simulator::Fault fault);

// The text a promised result stands for, given the byte the operation reads.
std::string expectedResult(Promise::Result result, std::uint8_t byte);
// The text of a promised box for `op` on `device`; empty for no box.
std::string expectedMessage(Promise::Box box, Op op, const std::string& device);
