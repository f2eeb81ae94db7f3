// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <optional>

// Keeps a port failure that repeats from being reported again and again: a program that
// polls (the panel, watch) reports a missing device once, not once a second. A failure is
// news unless it is the port failure reported last (same kind, cause, device and detail)
// with nothing else in between: any other outcome, good or bad, makes the next port failure
// news again. A connection that runs out of time is always news, as a silent line is: the
// wait it costs must never pass without a word.
class RepeatedFailures {
public:
    // Whether `outcome` is to be reported; takes it into account for the next one.
    bool isNews(const Outcome& outcome);
    // Forgets the last failure reported: a new device choice.
    void forget() { m_reported.reset(); }

private:
    std::optional<Outcome> m_reported;
};
