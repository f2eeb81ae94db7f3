// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/ResultLine.h"
#include "cli/StopRequests.h"
#include "link/ExchangeWatch.h"
#include "link/MemorySpans.h"
#include "points/PointValues.h"
#include "readings/CsvLog.h"
#include "readings/LineHealth.h"
#include "readings/TimeStamp.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTime>
#include <cstdio>
#include <map>
#include <optional>

namespace {

LogColumn columnOf(const Target& target) {
    return target.kind == Target::Kind::Word
               ? logColumn(target.point)
               : LogColumn{target.label, QStringLiteral("byte"), QString(), QString()};
}

// A byte in decimal, as a spreadsheet plots it; a word as its type reads.
QString csvValue(const Target& target, const std::optional<std::string>& data) {
    if (!data) {
        return QString();
    }
    return target.kind == Target::Kind::Word
               ? valueText(target.point, *data)
               : QString::number(QString::fromStdString(*data).toInt(nullptr, 16));
}

// The counts of the watch's exchanges on standard error, as the watch ends.
void reportHealth(const LineHealth& health, bool json) {
    if (json) {
        writeLine(stderr, QString::fromUtf8(healthJson(health.sinceStart(), health.lastFailure())));
        return;
    }
    reportFailure(healthLine(health.sinceStart()) + QStringLiteral("; ") +
                  lastFailureLine(health.lastFailure()));
}

} // namespace

int runWatch(const CliRequest& request, MSComm& port) {
    // Held back while the link works, so that an exchange is never cut short.
    StopRequests stops;
    LineHealth health;
    const ExchangeWatch before =
        setExchangeWatch([&health](const Outcome& outcome, std::chrono::microseconds took) {
            health.count(outcome, took);
        });
    if (request.csv) {
        QList<LogColumn> columns;
        for (const Target& target : request.targets) {
            columns << columnOf(target);
        }
        const QByteArray header = csvHeader(columns);
        std::fwrite(header.constData(), 1, static_cast<std::size_t>(header.size()), stdout);
        std::fflush(stdout);
    }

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
    int rounds = 0;
    do {
        next.setRemainingTime(request.intervalMs, Qt::PreciseTimer);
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
        ++rounds;
        const QDateTime now = QDateTime::currentDateTime();
        if (request.csv) {
            QStringList values;
            for (const Target& target : request.targets) {
                values << csvValue(target, image.bytesOf(target.span));
            }
            const QByteArray row = csvRow(now, values);
            std::fwrite(row.constData(), 1, static_cast<std::size_t>(row.size()), stdout);
            std::fflush(stdout);
            continue;
        }
        // A script gets the whole time, a person the time of day.
        const QString time =
            request.json ? isoTimeStamp(now) : now.time().toString(QStringLiteral("HH:mm:ss.zzz"));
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
    } while (!stopped && (!request.count || rounds < *request.count) &&
             !stops.stopRequestedWithin(next.remainingTime()));
    port.setPortOpen(false);
    setExchangeWatch(before);
    reportHealth(health, request.json);
    return 0;
}
