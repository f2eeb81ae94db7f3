// SPDX-License-Identifier: MIT
#include "link/PortExchange.h"

#include "link/Frame.h"
#include "link/MessageTexts.h"
#include "link/ReadBudget.h"
#include "link/Trace.h"
#include "platform/MessageBox.h"

namespace {

std::optional<std::string> fail(MSComm& port, const std::string& message) {
    // Closed before the box goes up: a port left open after a failure could not be opened
    // by the next exchange.
    port.setPortOpen(false);
    showCriticalMessage(shownText(kMsgTitle), message);
    return std::nullopt;
}

std::string failureTextOf(const MSComm& port) {
    return portFailureText(port.failure(), port.device().toStdString(),
                           port.failureDetail().toStdString());
}

} // namespace

std::optional<std::string> Port_Exchange(MSComm& port, const std::string& frame, ReplyScanner reply,
                                         const std::string& message) {
    ExchangeTrace trace(port);
    if (!port.setPortOpen(true)) {
        const std::string text = failureTextOf(port);
        trace.openFailed(port.failure(), port.failureDetail());
        if (port.shouldShowOpenFailure()) {
            return fail(port, text);
        }
        return std::nullopt;
    }
    port.setOutput(frame);
    trace.sent(frame);

    // The frame is STX, payload and two checksum characters.
    ReadBudget budget(frame.size() >= 3 ? frame.size() - 3 : 0);
    while (true) {
        const int reads = port.waitInput(budget.remaining());
        if (reads < 0) {
            // Taken while the port is still open: it names the device that went away.
            const std::string text = failureTextOf(port);
            trace.finish(QStringLiteral("lost"));
            return fail(port, text);
        }
        const std::string chars = port.Input();
        trace.received(chars);
        const ReplyScanner::State state = reply.feed(chars);
        // The read that spends the budget ends the exchange, even if it completed the reply.
        if (!budget.spend(reads)) {
            trace.finish(QStringLiteral("time-out"));
            return fail(port, shownText(message.c_str()));
        }
        if (state == ReplyScanner::State::Corrupt) {
            trace.finish(QStringLiteral("checksum error"));
            return fail(port, shownText(kMsgReadChecksum));
        }
        if (state == ReplyScanner::State::Complete) {
            trace.finish(reply.reply() == std::string(1, kNak) ? QStringLiteral("NAK")
                                                               : QStringLiteral("ok"));
            port.setPortOpen(false);
            port.confirmDevice();
            return reply.reply();
        }
    }
}
