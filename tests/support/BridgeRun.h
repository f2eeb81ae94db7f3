// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// lampbench-bridge (the program at `program`) started on a configuration of its own,
// written to a temporary file; stopped by its PID when this goes.
class BridgeRun {
public:
    // `environment`: NAME=VALUE entries added to the test's own.
    BridgeRun(const QString& program, const QString& config, const QStringList& options = {},
              const QStringList& environment = {});
    ~BridgeRun();
    BridgeRun(const BridgeRun&) = delete;
    BridgeRun& operator=(const BridgeRun&) = delete;

    // Stops it as systemd does (SIGTERM) and returns what it said on standard error.
    QString stop();
    // What it said on standard error so far, while it runs.
    QString saidSoFar();
    // Waits up to `ms`, serving the test's events, until what it said contains `text`.
    bool waitToSay(const QString& text, int ms = 30000);
    // Waits up to `ms`, as waitToSay, for a match of `pattern` in what it said from offset
    // `from` on; an invalid match when none came.
    QRegularExpressionMatch waitToSayMatching(const QRegularExpression& pattern, qsizetype from,
                                              int ms = 30000);
    // Waits for it to end by itself: its exit status, or -1 when it did not.
    int exitStatus();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // The configuration file.
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QProcess m_process;
    QString m_err;
};
