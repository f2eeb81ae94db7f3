// SPDX-License-Identifier: MIT
#include "tests/support/FakeBroker.h"

#include <QTcpSocket>

namespace {

// A CONNECT's protocol level: fixed header, remaining length (one to four bytes), the
// protocol name "MQTT" with its length, then the level. 0 until that much has come.
int connectLevel(const QByteArray& data) {
    int at = 1;
    while (at < data.size() && (static_cast<unsigned char>(data[at]) & 0x80)) {
        ++at;
    }
    at += 1 + 6;
    return at < data.size() ? static_cast<unsigned char>(data[at]) : 0;
}

} // namespace

FakeBroker::FakeBroker(Mode mode, const QByteArray& after)
    : m_mode(mode)
    , m_after(after) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            m_levels << 0;
            m_received << QByteArray();
            serve(socket, int(m_levels.size()) - 1);
        }
    });
}

void FakeBroker::serve(QTcpSocket* socket, int index) {
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
        m_received[index] += socket->readAll();
        if (m_levels[index] != 0) {
            return;
        }
        const int level = connectLevel(m_received[index]);
        if (level == 0) {
            return;
        }
        m_levels[index] = level;
        switch (m_mode) {
        case Mode::NotMqtt:
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            break;
        case Mode::ConnackThen:
            // Session not present, accepted; MQTT 5 adds an empty property list.
            socket->write(level == 5 ? QByteArray::fromHex("2003000000")
                                     : QByteArray::fromHex("20020000"));
            socket->write(m_after);
            break;
        case Mode::Mqtt311Only:
            if (level == 5) {
                socket->write(QByteArray::fromHex("20020001")); // unacceptable protocol level
                socket->disconnectFromHost();
            } else {
                socket->write(QByteArray::fromHex("20020000"));
            }
            break;
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
