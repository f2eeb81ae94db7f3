// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "link/MemorySpans.h"
#include "readings/LineHealth.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class MSComm;

// What one round of reads on a line came to.
struct LineReading {
    bool online = false;
    QString cause;              // offline: why, in the system's words
    QList<QByteArray> data;     // by point: its span's bytes as hex, empty when not read
    QList<QString> pointErrors; // by point: why a line that answers did not give it
    QString ts;
    QByteArray stats; // the line's health since the start, as healthJson writes it
};
Q_DECLARE_METATYPE(LineReading)

// A write that came in for a line, checked: a bit forced on or off, or a word's bytes.
struct LineWrite {
    Writable target;
    bool on = false;
    std::string hexData;  // a word: its bytes, low first
    QByteArray payload;   // as it came, for the answer to a failure
    QString answerTopic;  // where a failure is answered
    qint64 arrivedMs = 0; // when it came, on steadyMs()'s clock
};
Q_DECLARE_METATYPE(LineWrite)

// Milliseconds on a clock that only goes forward, from any thread.
qint64 steadyMs();

// Polls one line on a thread of its own, so that a line that does not answer never slows
// another: all its points every period, in the frames planReads makes of them, and in
// between the writes in the order they came. A write that cannot start within the line's
// write_expiry_ms of its arrival is answered as expired and never carried out; while the
// line does not answer, writes are answered at once and each round's first read checks
// whether it is back. Over tcp: the connection to the device server is kept open between
// exchanges.
class LinePoller : public QObject {
    Q_OBJECT
public:
    explicit LinePoller(const LineConfig& line);
    ~LinePoller() override;

    // Asks a round under way to end after its exchange; safe from any thread.
    void requestStop() { m_stopping = true; }
    // Whether its thread came round (an exchange ended, a round began) within `ms` of now,
    // beyond its period; safe from any thread.
    bool isAlive(qint64 ms) const { return steadyMs() - m_tick <= m_line.periodMs + ms; }

public slots:
    // On the poller's thread: opens nothing yet, plans the reads and starts the rounds.
    void start();
    // Carries `write` out between two rounds and answers with written().
    void write(const LineWrite& write);
    // Runs `job` between two rounds, in order with the writes, on the line's port, under
    // the writes' rules: with no port (nullptr) once the poller stops, while the line does
    // not answer, or when it could not start within the expiry of its arrival
    // (`arrivedMs`, on steadyMs()'s clock). Its outcome tells whether the line answers.
    void runQueued(qint64 arrivedMs, const std::function<Outcome(MSComm*)>& job);
    // Closes the line and ends the poller's thread.
    void stop();

public:
    // Why a write or queued job that arrived at `arrivedMs` (on steadyMs()'s clock) is not
    // tried now: it expired, or the line does not answer, as its last exchange showed; empty:
    // it may be. Safe from any thread, so that a caller answers such a request at once
    // instead of queueing it behind the round's read that checks whether the line is back.
    QString notNow(qint64 arrivedMs) const;

signals:
    void read(const LineReading& reading);
    // `failure` empty: done.
    void written(const LineWrite& write, const QString& failure);

private:
    void round();
    void setDown(const QString& cause);

    LineConfig m_line;
    std::vector<Span> m_plan;
    std::unique_ptr<MSComm> m_port;
    QTimer* m_next = nullptr;
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_tick = steadyMs();
    mutable std::mutex m_downMutex;
    QString m_down; // why the line does not answer, as the last exchange showed; empty: it does
    // Every exchange on the poller's thread: this line's reads and writes.
    LineHealth m_health;
};
