// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A loopback TCP port that nothing listens on just now.
quint16 unusedLoopbackPort();

// The path of a system program of that name (/usr/sbin, /usr/bin), or the empty text.
QString systemProgram(const QString& name);

// Starts `program` in `process` and waits until it takes a connection on loopback `port`.
// Returns the empty text once it does, or why not (it did not start, it ended, it does not
// listen within 20 s), naming it as `name`.
QString startListening(QProcess& process, const QString& program, const QStringList& arguments,
                       quint16 port, const QString& name);

// Stops a started process by its PID (SIGTERM, then SIGKILL if it lingers) and waits until
// it has gone.
void stopProcess(QProcess& process);
