// SPDX-License-Identifier: MIT
#pragma once

#include "link/Trace.h"
#include "platform/MSComm.h"

// The longest answer the controller gives: a read of 64 bytes, STX, 128 data characters,
// ETX and the checksum.
inline constexpr int kLongestAnswerChars = 132;
// How much later than its read budget a controller, or a device server in front of it, may
// still answer. An answer later than that is not waited for.
inline constexpr int kLateAnswerMarginMs = 1000;

// How long a line in doubt must have been quiet before a frame may go out on it: the
// longest answer's line time plus the margin for a late one.
int quietNeededMs(const MSComm& port);

enum class QuietWait {
    Quiet, // the line has been quiet long enough: the doubt is cleared
    Noisy, // characters kept coming for a whole read budget: the line is still in doubt
    Lost,  // the port went away meanwhile: port.failure() says why
};

// Before a frame goes out on the open `port` whose line is in doubt (MSComm::lineInDoubt):
// waits until the line has been quiet for quietNeededMs, counted from the last character
// received or from the failed exchange, whichever came later, and discards what arrives
// meanwhile (`trace` shows it). Returns at once with Quiet on a line not in doubt.
QuietWait waitForQuietLine(MSComm& port, ExchangeTrace& trace);
