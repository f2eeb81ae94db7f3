// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"
#include "link/ReplyScanner.h"
#include "platform/MSComm.h"

#include <string>

// One command exchange on `port`: opens it, sends `frame`, reads the answer that `reply`
// describes out of the characters as they arrive, and closes the port again, whatever
// happens. Shows nothing.
// Returns Ok with the answer (the whole checked frame of a read, or the ACK), Refused for a
// NAK, or the failure: TimedOut when the read budget ran out first (even if the read that
// spent it completed the answer), Corrupt, BadAnswer, NoValidData, OpenFailed or Lost.
// A valid read answer confirms the device (MSComm::confirmDevice).
// After an exchange that did not end in a whole, valid answer (a NAK among them) the line is
// in doubt: the next exchange sends only once the line has been quiet long enough
// (QuietLine.h), discarding what comes meanwhile, and returns TimedOut without sending when
// it does not fall quiet within a read budget; its answer is BadAnswer when another follows
// it at once. An exchange on a line not in doubt pays nothing for this.
Outcome exchange(MSComm& port, const std::string& frame, ReplyScanner reply);

// What one read during an exchange decides, from the answer's state after it and whether
// the budget still holds.
enum class ReadStep { More, Answered, TimedOut, Spoilt };
ReadStep afterRead(ReplyScanner::State state, bool budgetLeft);
