// SPDX-License-Identifier: MIT
#include "tests/support/DeviceServer.h"

#include <QFile>

bool DeviceServer::isInstalled() {
    return !systemProgram(QStringLiteral("ser2net")).isEmpty();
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

    // -n: stays in the foreground, so that its PID is the one started; -u: no UUCP lock files.
    m_error = startListening(m_server, systemProgram(QStringLiteral("ser2net")),
                             {"-n", "-u", "-c", config, "-P", m_dir.filePath("ser2net.pid")},
                             m_port, QStringLiteral("ser2net"));
}

DeviceServer::~DeviceServer() {
    stopProcess(m_server);
}

QString DeviceServer::portName() const {
    return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port);
}

void DeviceServer::kill() {
    m_server.kill();
    m_server.waitForFinished(10000);
}
