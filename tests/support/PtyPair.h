// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>

// Two pseudo-terminals joined by socat, as a serial cable joins two ports: what is written on
// one is read on the other. Each is reached by a link in `folder`: `bus()` for the program
// under test, `master()` for the other end. Stopped by its PID when this goes.
class PtyPair {
public:
    explicit PtyPair(const QString& folder);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Starts socat and waits until both links are there: the empty text, or why not.
    QString start();
    // Stops socat: both ends hang up and the links go.
    void stop();
    QString bus() const { return m_bus; }
    QString master() const { return m_master; }

private:
    QProcess m_socat;
    QString m_bus;
    QString m_master;
};
