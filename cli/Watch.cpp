// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "cli/ResultLine.h"
#include "cli/StopRequests.h"
#include "link/ExchangeWatch.h"
#include "link/MemorySpans.h"
#include "points/PointScale.h"
#include "points/PointValues.h"
#include "readings/CsvLog.h"
#include "readings/LineHealth.h"
#include "readings/TimeStamp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTime>
#include <cstdio>
#include <map>
#include <optional>

namespace {

LogColumn columnOf(const Target& target) {
    return target.kind == Target::Kind::Byte
               ? LogColumn{target.label, QStringLiteral("byte"), QString(), QString()}
               : logColumn(target.point);
}

// A byte in decimal, as a spreadsheet plots it; a point as the monitor's log writes it.
QString csvValue(const Target& target, const std::optional<std::string>& data) {
    if (!data) {
        return QString();
    }
    return target.kind == Target::Kind::Byte
               ? QString::number(QString::fromStdString(*data).toInt(nullptr, 16))
               : scaledText(target.point, *data);
}

// What a change of a target is told by: a bit's own value, not its byte's.
std::string shownKey(const Target& target, const std::string& data) {
    return target.kind == Target::Kind::Bit ? valueText(target.point, data).toStdString() : data;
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

// The time stamp of a result, and of a message about the line: a script (JSON, CSV) gets the
// whole time, a person the time of day.
QString timeStamp(const QDateTime& time, bool whole) {
    return whole ? isoTimeStamp(time) : time.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

void reportAt(const QString& text, bool whole) {
    writeLine(stderr, timeStamp(QDateTime::currentDateTime(), whole) +
                          QStringLiteral(" lampbench-cli: ") + text);
}

} // namespace

int runWatch(const CliRequest& request, MSComm& port) {
    // Held back while the link works, so that an exchange is never cut short.
    StopRequests stops;
    // The port stays open, with its lock, from one exchange to the next while the watch runs.
    port.setKeepConnection(true);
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
    std::map<int, LimitState> limits; // by target: where its last reading lay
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
    int rounds = 0;
    const bool whole = request.json || request.csv;
    do {
        next.setRemainingTime(request.intervalMs, Qt::PreciseTimer);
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
                    reportAt(refusal, whole);
                    refusals[f] = refusal;
                }
                continue;
            }
            refusals.erase(f);
            if (!outcome.ok()) {
                const QString failure = failureText(outcome, request.targets);
                if (failure != lastFailure) {
                    reportAt(failure, whole);
                    lastFailure = failure;
                    if (!failingSince.isValid()) {
                        failingSince.start();
                    }
                }
                continue;
            }
            if (failingSince.isValid()) {
                reportAt(QCoreApplication::translate("Cli", "line back after %1 s")
                             .arg(qRound(double(failingSince.elapsed()) / 1000.0)),
                         whole);
                failingSince.invalidate();
            }
            lastFailure.clear();
        }
        if (stopped && request.csv) {
            break; // a row of a round cut short would show the devices after it as not read
        }
        ++rounds;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < request.targets.size(); ++i) {
            const Target& target = request.targets[i];
            const auto data = image.bytesOf(target.span);
            const auto value = data && target.kind != Target::Kind::Byte && hasLimits(target.point)
                                   ? scaledReading(target.point, *data)
                                   : std::nullopt;
            if (!value) {
                continue;
            }
            const LimitState state = limitState(target.point, *value);
            const auto was = limits.find(i);
            if (was == limits.end() ? state != LimitState::Within : was->second != state) {
                reportAt(limitEvent(target.point, state, numberText(target.point, *value)), whole);
            }
            limits[i] = state;
        }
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
        const QString time = timeStamp(now, whole);
        for (int i = 0; i < request.targets.size(); ++i) {
            const Target& target = request.targets[i];
            const auto data = image.bytesOf(target.span);
            if (!data) {
                // What was shown is no longer known to hold: the next reading is news.
                shown.erase(i);
                continue;
            }
            const auto seen = shown.find(i);
            const std::string key = shownKey(target, *data);
            if (seen == shown.end() || seen->second != key) {
                shown[i] = key;
                const QString line = resultLine(target, *data, request.json, time);
                writeLine(stdout, line);
            }
        }
    } while (!stopped && (!request.count || rounds < *request.count) &&
             !stops.stopRequestedWithin(next.remainingTime()));
    port.setPortOpen(false);
    port.setKeepConnection(false);
    setExchangeWatch(before);
    reportHealth(health, request.json);
    return 0;
}
