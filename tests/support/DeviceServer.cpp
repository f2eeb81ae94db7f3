// SPDX-License-Identifier: MIT
#include "tests/support/DeviceServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

quint16 unusedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool DeviceServer::isInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin"})
                .isEmpty();
}

DeviceServer::DeviceServer(const QString& device, Tuning tuning) {
    if (!isInstalled()) {
        m_error = QStringLiteral("ser2net is not installed (apt install ser2net)");
        return;
    }
    m_port = unusedLoopbackPort();
    const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1").arg(config);
        return;
    }
    // Tuned, each character goes on at once (no waiting for a pause on the line) in a TCP
    // segment of its own.
    file.write(
        QStringLiteral("connection: &plc\n"
                       "  accepter: tcp%3,127.0.0.1,%1\n"
                       "  connector: serialdev,%2,9600e71,local\n"
                       "  options:\n"
                       "    kickolduser: true\n"
                       "%4")
            .arg(m_port)
            .arg(device)
            .arg(tuning == Tuning::AtOnce ? QStringLiteral("(nodelay=true)") : QString())
            .arg(tuning == Tuning::AtOnce ? QStringLiteral("    chardelay: false\n") : QString())
            .toUtf8());
    file.close();

    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin"});
    // -n: stays in the foreground, so that its PID is the one started; -u: no UUCP lock files.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(program, {"-n", "-u", "-c", config, "-P", m_dir.filePath("ser2net.pid")});
    if (!m_server.waitForStarted(10000)) {
        m_error = QStringLiteral("ser2net did not start: %1").arg(m_server.errorString());
        return;
    }
    // Ready once a connection is taken.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_server.state() != QProcess::Running) {
            m_error =
                QStringLiteral("ser2net ended: %1").arg(QString::fromLocal8Bit(m_server.readAll()));
            return;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return;
        }
        m_server.waitForReadyRead(50);
    }
    m_error = QStringLiteral("ser2net does not listen on port %1").arg(m_port);
}

DeviceServer::~DeviceServer() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
}

QString DeviceServer::portName() const {
    return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port);
}

void DeviceServer::kill() {
    m_server.kill();
    m_server.waitForFinished(10000);
}
