// SPDX-License-Identifier: MIT
#include "link/PortExchange.h"

#include "link/Exchange.h"
#include "link/FailureNotice.h"
#include "link/MessageTexts.h"

#include <QtGlobal>

std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, ReplyScanner reply,
                                         const std::string& message) {
    const Outcome outcome = exchange(port, frame, std::move(reply));
    // The time-out text is the command's own; the notice words it from the outcome.
    Q_ASSERT(message == timeoutTextFor(outcome.command));
    Q_UNUSED(message);
    noticeOutcome(outcome);
    if (outcome.ok() || outcome.kind == Outcome::Kind::Refused) {
        return outcome.reply;
    }
    return std::nullopt;
}
