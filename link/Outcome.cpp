// SPDX-License-Identifier: MIT
#include "link/Outcome.h"

Outcome notSent() {
    return Outcome{};
}

std::string outcomeWords(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::Ok:
        return "ok";
    case Outcome::Kind::Refused:
        return "NAK";
    case Outcome::Kind::TimedOut:
        return "time-out";
    case Outcome::Kind::Corrupt:
        return "checksum error";
    case Outcome::Kind::BadAnswer:
        return "bad answer";
    case Outcome::Kind::NoValidData:
        return "no valid data";
    case Outcome::Kind::OpenFailed: {
        std::string words = std::string("open failure: ") + failureCause(outcome.cause);
        if (outcome.cause == PortFailure::Other && !outcome.detail.empty()) {
            words += " (" + outcome.detail + ")";
        }
        return words;
    }
    case Outcome::Kind::Lost:
        return "lost";
    case Outcome::Kind::NotSent:
        break;
    }
    return "not sent";
}
