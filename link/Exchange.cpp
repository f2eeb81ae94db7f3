// SPDX-License-Identifier: MIT
#include "link/Exchange.h"

#include "link/ExchangeWatch.h"
#include "link/Frame.h"
#include "link/QuietLine.h"
#include "link/ReadBudget.h"
#include "link/Trace.h"

#include <QElapsedTimer>

namespace {

// A controller's turnaround between two answers it had queued: a scan or more, and the
// system's latency. Only the first exchange after a failure waits for it.
constexpr int kFollowingAnswerMarginMs = 100;

std::string commandOf(const std::string& frame) {
    if (frame.size() < 2) {
        return std::string();
    }
    return frame[1] == kCmdExtended ? frame.substr(1, 3) : frame.substr(1, 1);
}

Outcome::Kind failedKind(ReplyScanner::State state) {
    switch (state) {
    case ReplyScanner::State::BadAnswer:
        return Outcome::Kind::BadAnswer;
    case ReplyScanner::State::InvalidData:
        return Outcome::Kind::NoValidData;
    default:
        return Outcome::Kind::Corrupt;
    }
}

// Whether the beginning of another answer comes within two characters' line time and a
// turnaround of a whole one. Everything that comes in that time is read (and traced): a
// controller answers frames it had queued one a scan, and line noise may come before the
// next answer's start.
bool answerFollowed(MSComm& port, ExchangeTrace& trace) {
    const qint64 window = port.lineTimeMs(2) + kFollowingAnswerMarginMs;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const qint64 left = window - waited.elapsed();
        if (left <= 0) {
            return false;
        }
        if (port.waitInput(static_cast<int>(left)) < 0) {
            return false; // the next exchange finds the port gone
        }
        const std::string more = port.Input();
        trace.received(more);
        if (more.find_first_of(ReplyScanner::kAnswerStarts) != std::string::npos) {
            return true;
        }
    }
}

} // namespace

ReadStep afterRead(ReplyScanner::State state, bool budgetLeft) {
    // The read that spends the budget ends the exchange, even if it completed the answer.
    if (!budgetLeft) {
        return ReadStep::TimedOut;
    }
    switch (state) {
    case ReplyScanner::State::Incomplete:
        return ReadStep::More;
    case ReplyScanner::State::Complete:
    case ReplyScanner::State::Refused:
        return ReadStep::Answered;
    default:
        return ReadStep::Spoilt;
    }
}

Outcome exchange(MSComm& port, const std::string& frame, ReplyScanner reply) {
    Outcome outcome;
    outcome.command = commandOf(frame);
    outcome.device = port.device().toStdString();
    ExchangeTrace trace(outcome.device);
    const auto started = std::chrono::steady_clock::now();
    const auto finish = [&](Outcome::Kind kind) {
        outcome.kind = kind;
        // Whatever did not end in a whole answer may still be answered late: the next frame
        // waits for the line to fall quiet. A refusal (NAK) is a whole answer; a port that
        // could not be opened sent nothing, and leaves the line as it was.
        if (kind != Outcome::Kind::Ok && kind != Outcome::Kind::Refused &&
            kind != Outcome::Kind::OpenFailed) {
            port.setLineInDoubt(true);
        }
        trace.finish(outcome);
        // Closed in every case: a port left open after a failure could not be opened by the
        // next exchange. A connection kept to a device server is kept only after a whole
        // answer: the rest of a late or broken one would come in the next exchange.
        if (kind == Outcome::Kind::Ok || kind == Outcome::Kind::Refused) {
            port.setPortOpen(false);
        } else {
            port.closeConnection();
        }
        watchExchange(outcome, std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - started));
        return outcome;
    };
    const auto portFailure = [&](Outcome::Kind kind) {
        // Taken while the port is still open: it names the device that went away.
        outcome.device = port.device().toStdString();
        outcome.cause = port.failure();
        outcome.detail = port.failureDetail().toStdString();
        return finish(kind);
    };

    if (!port.setPortOpen(true)) {
        return portFailure(Outcome::Kind::OpenFailed);
    }
    const bool afterDoubt = port.lineInDoubt();
    switch (waitForQuietLine(port, trace)) {
    case QuietWait::Quiet:
        break;
    case QuietWait::Noisy:
        // Nothing was sent: the line never fell quiet within a read budget.
        return finish(Outcome::Kind::TimedOut);
    case QuietWait::Lost:
        return portFailure(Outcome::Kind::Lost);
    }
    port.setOutput(frame);
    trace.sent(frame);

    // The frame is STX, payload and two checksum characters.
    ReadBudget budget(frame.size() >= 3 ? frame.size() - 3 : 0);
    while (true) {
        const int reads =
            port.waitInput(budget.remaining(), static_cast<int>(reply.charactersAwaited()));
        if (reads < 0) {
            return portFailure(Outcome::Kind::Lost);
        }
        const std::string chars = port.Input();
        trace.received(chars);
        const ReplyScanner::State state = reply.feed(chars);
        switch (afterRead(state, budget.spend(reads))) {
        case ReadStep::More:
            continue;
        case ReadStep::TimedOut:
            return finish(Outcome::Kind::TimedOut);
        case ReadStep::Spoilt:
            return finish(failedKind(state));
        case ReadStep::Answered:
            break;
        }
        // Right after a failure, answers to frames of before may still come in a row, as from
        // a controller that stalled and goes on: one answer followed by another at once is
        // nobody's.
        if (afterDoubt && (reply.anotherAnswerBegan() || answerFollowed(port, trace))) {
            return finish(Outcome::Kind::BadAnswer);
        }
        outcome.reply = reply.reply();
        if (state == ReplyScanner::State::Refused) {
            return finish(Outcome::Kind::Refused);
        }
        if (reply.isDataFrame()) {
            port.confirmDevice();
        }
        return finish(Outcome::Kind::Ok);
    }
}
