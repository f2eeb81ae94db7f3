// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/Commands.h"
#include "cli/ResultLine.h"
#include "link/MemorySpans.h"

#include <QDeadlineTimer>
#include <QTime>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

namespace {

constexpr int kPeriodMs = 1000;

// Waits up to `ms` for SIGINT or SIGTERM, which stay blocked while the link works, so that
// an exchange is never cut short. Returns true when one came.
bool stopSignalWithin(const sigset_t& stops, qint64 ms) {
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000);
    wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
    while (true) {
        const int got = sigtimedwait(&stops, nullptr, &wait);
        if (got == SIGINT || got == SIGTERM) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

} // namespace

int runWatch(const CliRequest& request, MSComm& port) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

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
            if (stopSignalWithin(stops, 0)) {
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
                std::printf("%s\n", line.toLocal8Bit().constData());
                std::fflush(stdout);
            }
        }
    } while (!stopped && !stopSignalWithin(stops, next.remainingTime()));
    port.setPortOpen(false);
    return 0;
}
