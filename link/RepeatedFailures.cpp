// SPDX-License-Identifier: MIT
#include "link/RepeatedFailures.h"

namespace {

bool sameFailure(const Outcome& a, const Outcome& b) {
    return a.kind == b.kind && a.cause == b.cause && a.device == b.device && a.detail == b.detail;
}

} // namespace

bool RepeatedFailures::isNews(const Outcome& outcome) {
    if (!outcome.portFailed() || outcome.cause == PortFailure::ConnectTimeout) {
        m_reported.reset();
        return true;
    }
    if (m_reported && sameFailure(*m_reported, outcome)) {
        return false;
    }
    m_reported = outcome;
    return true;
}
