// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <optional>

// Keeps a failure that repeats from being reported again and again: a program that polls
// (the panel, watch) reports a missing device or a silent line once, not once a second. A
// failure is news unless it is the failure reported last with nothing else in between: the
// same port failure (kind, cause, device and detail), or a time-out of the same operation on
// the same device. Any other outcome, good or bad, makes the next failure news again. A
// connection to a server that runs out of time is always news: its wait must never pass
// without a word.
class RepeatedFailures {
public:
    // Whether `outcome` is to be reported; takes it into account for the next one.
    bool isNews(const Outcome& outcome);
    // Forgets the last failure reported: a new device choice.
    void forget() { m_reported.reset(); }

private:
    std::optional<Outcome> m_reported;
};
