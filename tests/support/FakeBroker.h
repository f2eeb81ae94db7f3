// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A server on a loopback port that plays a broker badly, to see what a client does with
// it: it answers what the client says first (its CONNECT) as its mode says. It serves in
// the test's own event loop, so the test waits with QTRY_….
class FakeBroker : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        NotMqtt,     // answers as a web server would, and closes
        ConnackThen, // accepts the CONNECT, then sends `after` (a packet no broker sends)
        Mqtt311Only, // refuses an MQTT 5 CONNECT as a 3.1.1 broker does; takes a 3.1.1 one
    };
    explicit FakeBroker(Mode mode, const QByteArray& after = QByteArray());

    quint16 port() const { return m_server.serverPort(); }
    // The connections taken so far, and the protocol level of each one's CONNECT (4 for
    // 3.1.1, 5 for 5; 0 until it came).
    int connections() const { return int(m_levels.size()); }
    QList<int> levels() const { return m_levels; }
    // Everything the clients sent, one entry a connection.
    QList<QByteArray> received() const { return m_received; }

private:
    void serve(QTcpSocket* socket, int index);

    Mode m_mode;
    QByteArray m_after;
    QTcpServer m_server;
    QList<int> m_levels;
    QList<QByteArray> m_received;
};
