// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/ResultLine.h"
#include "cli/StopRequests.h"
#include "link/MemorySpans.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTime>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr int kPeriodMs = 1000;

// The time stamp of a result, and of a message about the line.
QString timeNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

void reportAt(const QString& text) {
    writeLine(stderr, timeNow() + QStringLiteral(" lampbench-cli: ") + text);
}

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
    // A failure of the line is told once while it stays the same, as the panel's poll tells
    // a port that stays away; anything else in between makes it news. A frame the
    // controller refuses (devices it does not have) is told once for that frame, whatever
    // the other frames do.
    QString lastFailure;
    QElapsedTimer failingSince;
    std::map<std::size_t, QString> refusals; // by frame
    QDeadlineTimer next;
    MemoryImage image;
    bool stopped = false;
    do {
        next.setRemainingTime(kPeriodMs, Qt::PreciseTimer);
        image.clear();
        for (std::size_t f = 0; f < plan.size(); ++f) {
            // A stop asked for during an exchange ends the watch once that exchange is over,
            // not after the whole round.
            if (stops.stopRequestedWithin(0)) {
                stopped = true;
                break;
            }
            const Outcome outcome = readPlan(port, {plan[f]}, image);
            if (outcome.kind == Outcome::Kind::Refused) {
                const QString refusal = failureText(outcome, request.targets);
                if (refusals[f] != refusal) {
                    reportAt(refusal);
                    refusals[f] = refusal;
                }
                continue;
            }
            refusals.erase(f);
            if (!outcome.ok()) {
                const QString failure = failureText(outcome, request.targets);
                if (failure != lastFailure) {
                    reportAt(failure);
                    lastFailure = failure;
                    if (!failingSince.isValid()) {
                        failingSince.start();
                    }
                }
                continue;
            }
            if (failingSince.isValid()) {
                reportAt(QCoreApplication::translate("Cli", "line back after %1 s")
                             .arg(qRound(double(failingSince.elapsed()) / 1000.0)));
                failingSince.invalidate();
            }
            lastFailure.clear();
        }
        const QString time = timeNow();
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
