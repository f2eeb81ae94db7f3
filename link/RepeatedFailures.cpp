// SPDX-License-Identifier: MIT
#include "link/RepeatedFailures.h"

namespace {

bool sameFailure(const Outcome& a, const Outcome& b) {
    if (a.kind == Outcome::Kind::TimedOut) {
        return b.kind == a.kind && b.command == a.command && b.device == a.device;
    }
    return a.kind == b.kind && a.cause == b.cause && a.device == b.device && a.detail == b.detail;
}

// A failure that a poll meets again and again on the same line.
bool mayRepeat(const Outcome& outcome) {
    if (outcome.kind == Outcome::Kind::TimedOut) {
        return true;
    }
    return outcome.portFailed() && outcome.cause != PortFailure::ConnectTimeout;
}

} // namespace

bool RepeatedFailures::isNews(const Outcome& outcome) {
    if (!mayRepeat(outcome)) {
        m_reported.reset();
        return true;
    }
    if (m_reported && sameFailure(*m_reported, outcome)) {
        return false;
    }
    m_reported = outcome;
    return true;
}
