// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PortFailure.h"

#include <string>

// What one exchange with the controller came to: the answer, or why there is none. The link
// returns it and never shows it; the panel shows it in a box, the CLI prints it.
struct Outcome {
    enum class Kind {
        Ok,          // `reply` holds the checked answer: a read's frame, or the ACK
        Refused,     // the controller answered NAK
        TimedOut,    // no complete answer within the read budget
        Corrupt,     // a read answer whose checksum or length is wrong
        BadAnswer,   // a write or force answered by something else than ACK or NAK
        NoValidData, // a read answer whose frame holds, but whose data is not uppercase hex
        OpenFailed,  // the port could not be opened: `cause`
        Lost,        // the port went away during the exchange: `cause`
        NotSent,     // an address or count that no frame can carry: nothing was sent
    };
    Kind kind = Kind::NotSent;
    // The command of the frame ("0" read, "1" write, "7" force on, "8" force off, "E00",
    // "E10"): it picks the time-out text.
    std::string command;
    std::string reply;
    PortFailure cause = PortFailure::None;
    std::string device;
    // The system's own words for OpenFailed and Lost (for NoPermission: the group that owns
    // the device), or what a device server said before it closed the connection; for a
    // refused extended command, the devices it was for, as the caller names them.
    std::string detail;

    bool ok() const { return kind == Kind::Ok; }
    // Whether the port itself failed, rather than the controller's answer.
    bool portFailed() const { return kind == Kind::OpenFailed || kind == Kind::Lost; }
};

// An outcome for a request that was refused before anything was sent.
Outcome notSent();

// The cause of an outcome in a few English words, for the trace and for scripts: "ok",
// "time-out", "checksum error", "NAK", "bad answer", "no valid data", "open failure: busy" ...
std::string outcomeWords(const Outcome& outcome);
