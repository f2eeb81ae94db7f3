// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <optional>

// The counts of the exchanges on a line, by what they came to.
struct HealthCounts {
    long long good = 0;
    long long timedOut = 0;   // no complete answer in time
    long long refused = 0;    // NAK
    long long corrupt = 0;    // a wrong checksum or length
    long long badAnswer = 0;  // an answer that is none the command takes (no valid data too)
    long long portFailed = 0; // the port could not be opened, or went away
    std::chrono::microseconds total{0};
    std::chrono::microseconds longest{0};

    long long exchanges() const;
    long long failures() const { return exchanges() - good; }
    // The mean time of an exchange; nothing before the first.
    std::optional<std::chrono::microseconds> mean() const;
    // Adds `other`'s counts to these.
    HealthCounts& operator+=(const HealthCounts& other);
};

// The last exchange that failed: when it ended, what it came to, and the outcome's words
// (outcomeWords).
struct LastFailure {
    QDateTime at;
    Outcome::Kind kind = Outcome::Kind::TimedOut;
    std::string words;
};

// The line's health: the exchanges a program made, counted from the outcome each returned
// (ExchangeWatch), since the start (or the last reset) and over the last minute. An
// outcome for which nothing was sent (NotSent) is no exchange and is not counted.
class LineHealth {
public:
    using Clock = std::chrono::steady_clock;

    // Counts one exchange that took `took` and ended now.
    void count(const Outcome& outcome, std::chrono::microseconds took);
    // Counts one exchange that ended at `at` (for the last minute) and `when` (for the last
    // failure's time).
    void count(const Outcome& outcome, std::chrono::microseconds took, Clock::time_point at,
               const QDateTime& when);

    const HealthCounts& sinceStart() const { return m_sinceStart; }
    // The exchanges that ended within the minute before `now`.
    HealthCounts lastMinute(Clock::time_point now = Clock::now()) const;
    const std::optional<LastFailure>& lastFailure() const { return m_lastFailure; }

    // Forgets every count and the last failure.
    void reset();

private:
    struct Second {
        long long second = -1;
        HealthCounts counts;
    };
    HealthCounts m_sinceStart;
    std::array<Second, 60> m_seconds{};
    std::optional<LastFailure> m_lastFailure;
};

// The counts in one line, in English: "12 exchanges: 10 good, 1 time-out, 1 NAK, 0 checksum
// errors, 0 bad answers, 0 port failures (16.7% failed); mean 12.3 ms, longest 40.1 ms".
QString healthLine(const HealthCounts& counts);
// "last failure 2026-12-25T21:30:00.123+01:00 time-out", or "no failure".
QString lastFailureLine(const std::optional<LastFailure>& failure);

// The counts as one compact JSON object: {"exchanges":12,"good":10,"timeOuts":1,"nak":1,
// "checksumErrors":0,"badAnswers":0,"portFailures":0,"meanMs":12.3,"longestMs":40.1,
// "lastFailure":{"time":"2026-...","what":"time-out"}}; meanMs and lastFailure are null
// before there is one.
QByteArray healthJson(const HealthCounts& counts, const std::optional<LastFailure>& failure);

// Milliseconds to one decimal: "12.3".
QString millisecondsText(std::chrono::microseconds time);
