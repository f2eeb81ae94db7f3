// SPDX-License-Identifier: MIT
#include "readings/LineHealth.h"

#include "readings/TimeStamp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Which count an outcome adds to; nothing for one that sent nothing.
long long* countOf(HealthCounts& counts, Outcome::Kind kind) {
    switch (kind) {
    case Outcome::Kind::Ok:
        return &counts.good;
    case Outcome::Kind::TimedOut:
        return &counts.timedOut;
    case Outcome::Kind::Refused:
        return &counts.refused;
    case Outcome::Kind::Corrupt:
        return &counts.corrupt;
    case Outcome::Kind::BadAnswer:
    case Outcome::Kind::NoValidData:
        return &counts.badAnswer;
    case Outcome::Kind::OpenFailed:
    case Outcome::Kind::Lost:
        return &counts.portFailed;
    case Outcome::Kind::NotSent:
        break;
    }
    return nullptr;
}

bool add(HealthCounts& counts, Outcome::Kind kind, std::chrono::microseconds took) {
    long long* count = countOf(counts, kind);
    if (!count) {
        return false;
    }
    ++*count;
    counts.total += took;
    counts.longest = std::max(counts.longest, took);
    return true;
}

QString counted(long long count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

long long HealthCounts::exchanges() const {
    return good + timedOut + refused + corrupt + badAnswer + portFailed;
}

std::optional<std::chrono::microseconds> HealthCounts::mean() const {
    const long long all = exchanges();
    if (all == 0) {
        return std::nullopt;
    }
    return std::chrono::microseconds(total.count() / all);
}

HealthCounts& HealthCounts::operator+=(const HealthCounts& other) {
    good += other.good;
    timedOut += other.timedOut;
    refused += other.refused;
    corrupt += other.corrupt;
    badAnswer += other.badAnswer;
    portFailed += other.portFailed;
    total += other.total;
    longest = std::max(longest, other.longest);
    return *this;
}

void LineHealth::count(const Outcome& outcome, std::chrono::microseconds took) {
    count(outcome, took, Clock::now(), QDateTime::currentDateTime());
}

void LineHealth::count(const Outcome& outcome, std::chrono::microseconds took, Clock::time_point at,
                       const QDateTime& when) {
    if (!add(m_sinceStart, outcome.kind, took)) {
        return;
    }
    const long long second =
        std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
    Second& slot = m_seconds[static_cast<std::size_t>(second % 60)];
    if (slot.second != second) {
        slot = Second{second, HealthCounts{}};
    }
    add(slot.counts, outcome.kind, took);
    if (!outcome.ok()) {
        m_lastFailure = LastFailure{when, outcome.kind, outcomeWords(outcome)};
    }
}

HealthCounts LineHealth::lastMinute(Clock::time_point now) const {
    const long long second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    HealthCounts counts;
    for (const Second& slot : m_seconds) {
        if (slot.second >= 0 && slot.second <= second && second - slot.second < 60) {
            counts += slot.counts;
        }
    }
    return counts;
}

void LineHealth::reset() {
    *this = LineHealth();
}

QString millisecondsText(std::chrono::microseconds time) {
    return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 1);
}

QString healthLine(const HealthCounts& counts) {
    QString line = counted(counts.exchanges(), "exchange", "exchanges") + QStringLiteral(": ") +
                   QStringList{counted(counts.good, "good", "good"),
                               counted(counts.timedOut, "time-out", "time-outs"),
                               counted(counts.refused, "NAK", "NAK"),
                               counted(counts.corrupt, "checksum error", "checksum errors"),
                               counted(counts.badAnswer, "bad answer", "bad answers"),
                               counted(counts.portFailed, "port failure", "port failures")}
                       .join(QStringLiteral(", "));
    if (const auto mean = counts.mean()) {
        const double failed = 100.0 * static_cast<double>(counts.failures()) /
                              static_cast<double>(counts.exchanges());
        line += QStringLiteral(" (%1% failed); mean %2 ms, longest %3 ms")
                    .arg(QString::number(failed, 'f', 1), millisecondsText(*mean),
                         millisecondsText(counts.longest));
    }
    return line;
}

QString lastFailureLine(const std::optional<LastFailure>& failure) {
    if (!failure) {
        return QStringLiteral("no failure");
    }
    return QStringLiteral("last failure %1 %2")
        .arg(isoTimeStamp(failure->at), QString::fromStdString(failure->words));
}

QByteArray healthJson(const HealthCounts& counts, const std::optional<LastFailure>& failure) {
    const auto mean = counts.mean();
    QJsonObject object{{QStringLiteral("exchanges"), counts.exchanges()},
                       {QStringLiteral("good"), counts.good},
                       {QStringLiteral("timeOuts"), counts.timedOut},
                       {QStringLiteral("nak"), counts.refused},
                       {QStringLiteral("checksumErrors"), counts.corrupt},
                       {QStringLiteral("badAnswers"), counts.badAnswer},
                       {QStringLiteral("portFailures"), counts.portFailed},
                       {QStringLiteral("meanMs"),
                        mean ? QJsonValue(millisecondsText(*mean).toDouble()) : QJsonValue()},
                       {QStringLiteral("longestMs"), millisecondsText(counts.longest).toDouble()},
                       {QStringLiteral("lastFailure"),
                        failure
                            ? QJsonValue(QJsonObject{
                                  {QStringLiteral("time"), isoTimeStamp(failure->at)},
                                  {QStringLiteral("what"), QString::fromStdString(failure->words)}})
                            : QJsonValue()}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
