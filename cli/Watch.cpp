// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/ResultLine.h"
#include "cli/StopRequests.h"
#include "link/MemorySpans.h"

#include <QDeadlineTimer>
#include <QTime>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int kPeriodMs = 1000;

} // namespace

int runWatch(const CliRequest& request, MSComm& port) {
    // Held back while the link works, so that an exchange is never cut short.
    StopRequests stops;

    std::vector<Span> spans;
    for (const Target& target : request.targets) {
        spans.push_back(target.span);
    }
    // The devices are read in as few frames as they allow, the same frames every round.
    const std::vector<Span> plan = planReads(spans);
    std::map<int, std::string> shown; // by target
    QString lastFailure;
    QDeadlineTimer next;
    MemoryImage image;
    bool stopped = false;
    do {
        next.setRemainingTime(kPeriodMs, Qt::PreciseTimer);
        image.clear();
        for (const Span& frame : plan) {
            // A stop asked for during an exchange ends the watch once that exchange is over,
            // not after the whole round.
            if (stops.stopRequestedWithin(0)) {
                stopped = true;
                break;
            }
            const Outcome outcome = readPlan(port, {frame}, image);
            if (!outcome.ok()) {
                // A failure is reported once while it stays the same, as the panel's poll
                // reports a port that stays away; anything else in between makes it news.
                const QString failure = failureText(outcome, request.targets);
                if (failure != lastFailure) {
                    reportFailure(failure);
                    lastFailure = failure;
                }
                continue;
            }
            lastFailure.clear();
        }
        const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        for (int i = 0; i < request.targets.size(); ++i) {
            const Target& target = request.targets[i];
            const auto data = image.bytesOf(target.span);
            if (!data) {
                // What was shown is no longer known to hold: the next reading is news.
                shown.erase(i);
                continue;
            }
            const auto seen = shown.find(i);
            if (seen == shown.end() || seen->second != *data) {
                shown[i] = *data;
                const QString line = resultLine(target, *data, request.json, time);
                writeLine(stdout, line);
            }
        }
    } while (!stopped && !stops.stopRequestedWithin(next.remainingTime()));
    port.setPortOpen(false);
    return 0;
}
