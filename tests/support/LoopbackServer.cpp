// SPDX-License-Identifier: MIT
#include "tests/support/LoopbackServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

quint16 unusedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString systemProgram(const QString& name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin"});
}

QString startListening(QProcess& process, const QString& program, const QStringList& arguments,
                       quint16 port, const QString& name) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return QStringLiteral("%1 did not start: %2").arg(name, process.errorString());
    }
    // Ready once a connection is taken.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) {
            return QStringLiteral("%1 ended: %2")
                .arg(name, QString::fromLocal8Bit(process.readAll()));
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return QString();
        }
        process.waitForReadyRead(50);
    }
    return QStringLiteral("%1 does not listen on port %2").arg(name).arg(port);
}

void stopProcess(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
}
