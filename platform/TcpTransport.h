// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Transport.h"

#include <QTcpSocket>

// What a failed connection to a serial device server means.
PortFailure classifyConnectError(QAbstractSocket::SocketError error);

// The controller's line behind a serial device server, named "tcp:HOST:PORT": each open is
// a TCP connection, which the server bridges to the line (it holds the line settings
// itself).
class TcpTransport : public Transport {
public:
    bool open(const QString& device, const PortSetup& setup) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void write(const std::string& text) override;
    bool waitForInput(int ms) override;
    QByteArray read(qint64 max) override;
    qint64 bytesAvailable() const override { return m_socket.bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_socket.bytesToWrite(); }
    void clearInput() override;
    void clearOutput() override {}
    bool resume() override;

    // As long as an exchange's read budget: no failure to connect takes longer.
    static constexpr int kConnectTimeoutMs = 3000;
    // What a server said before it closed the connection, kept for the failure's detail.
    static constexpr int kWordsKept = 160;

private:
    QTcpSocket m_socket;
    bool m_open = false;
    QByteArray m_heard;
};
