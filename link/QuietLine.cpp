// SPDX-License-Identifier: MIT
#include "link/QuietLine.h"

#include "link/ReadBudget.h"

#include <QElapsedTimer>

int quietNeededMs(const MSComm& port) {
    return port.lineTimeMs(kLongestAnswerChars) + kLateAnswerMarginMs;
}

QuietWait waitForQuietLine(MSComm& port, ExchangeTrace& trace) {
    if (!port.lineInDoubt()) {
        return QuietWait::Quiet;
    }
    const qint64 needed = quietNeededMs(port);
    // A peer that never stops sending must not hold the link for ever.
    QElapsedTimer draining;
    draining.start();
    while (true) {
        const std::string stale = port.Input();
        if (!stale.empty()) {
            trace.discarded(stale);
        }
        const qint64 quiet = port.quietMs();
        if (quiet >= needed) {
            port.setLineInDoubt(false);
            return QuietWait::Quiet;
        }
        if (draining.elapsed() >= ReadBudget::kLimit) {
            return QuietWait::Noisy;
        }
        if (port.waitInput(static_cast<int>(needed - quiet)) < 0) {
            return QuietWait::Lost;
        }
    }
}
