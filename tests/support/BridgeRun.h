// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// lampbench-bridge (the program at `program`) started on a configuration of its own,
// written to a temporary file; stopped by its PID when this goes.
class BridgeRun {
public:
    BridgeRun(const QString& program, const QString& config, const QStringList& options = {});
    ~BridgeRun();
    BridgeRun(const BridgeRun&) = delete;
    BridgeRun& operator=(const BridgeRun&) = delete;

    // Stops it as systemd does (SIGTERM) and returns what it said on standard error.
    QString stop();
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
