// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/LoopbackServer.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's ser2net, started with a configuration of its own that bridges a loopback TCP
// port to `device` at 9600 7E1, as a plant's serial device server bridges a controller's
// line. Ready once it listens; stopped by its PID when this goes.
class DeviceServer {
public:
    // Stock: ser2net's own defaults, which gather the characters of the line until it pauses
    // for two characters' time. AtOnce: each goes on as it comes, without delay.
    enum class Tuning { Stock, AtOnce };
    explicit DeviceServer(const QString& device, Tuning tuning = Tuning::Stock);
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Whether ser2net is installed and listens; why not, when it does not.
    bool isListening() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The port as the panel and the CLI name it: "tcp:127.0.0.1:PORT".
    QString portName() const;
    qint64 pid() const { return m_server.processId(); }
    // Stops it with SIGKILL, as a server that dies, and waits until it has gone.
    void kill();

    static bool isInstalled();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_error;
};
