// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "bridge/LinePoller.h"
#include "bridge/MqttClient.h"
#include "bridge/modbus/ModbusGateway.h"
#include "bridge/modbus/ModbusRtuServer.h"
#include "bridge/modbus/ModbusServer.h"
#include "bridge/sparkplug/EdgeNode.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <vector>

// Puts the lines of a configuration on the broker: each line's points under
// <prefix>/<line>/<point>, retained, when they change and all again every republish_s; the
// line's state under <prefix>/<line>/status, and the counts of its exchanges
// (readings/LineHealth.h) under <prefix>/<line>/stats every republish_s; its own under
// <prefix>/bridge/status, with "offline" as the last will. Writes come in on
// <prefix>/<line>/<device>/set; whatever is not carried out is answered on
// <prefix>/<line>/<device>/error. A point that was not read is published with the value null
// and the time it was first not read. The writes that were published while the bridge was
// away from the broker never reach it: after such a time it says so, once, on
// <prefix>/bridge/error.
class Bridge : public QObject {
    Q_OBJECT
public:
    explicit Bridge(const BridgeConfig& config);
    ~Bridge() override;

    // Starts the lines and the connection to the broker. Returns false, with `why` set, when
    // the client cannot be set up.
    bool start(QString* why);
    // Says goodbye on the broker and stops the lines, each after the exchange under way.
    void stop();
    // Whether the connection's thread and every line's thread came round lately: what the
    // service manager's watchdog is fed on.
    bool isAlive() const;

    // The most writes that may wait on one line; more are refused at once.
    static constexpr int kMostWaitingWrites = 32;

signals:
    // The connection to the broker cannot go on at all: the program ends, not zero.
    void failed(const QString& why);

private:
    struct Line {
        LineConfig config;
        QThread thread;
        LinePoller* poller = nullptr;
        LineReading last;
        bool read = false;
        QString status;            // as last published
        QList<QByteArray> shown;   // by point: the data last published
        QList<QString> shownError; // by point
        QList<QString> nullSince;  // by point: when it was first not read
        int waitingWrites = 0;
    };

    void onConnected(bool mqtt5);
    void onDisconnected(const QString& why, int retryIn);
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    void onTooLong(const QString& topic, int length, bool retained);
    void onRead(Line& line, const LineReading& reading);
    void onWritten(Line& line, const LineWrite& write, const QString& failure);
    // Queues a write checked elsewhere under the same limit as /set's: why not, or empty.
    QString queueWrite(Line& line, const LineWrite& write);
    void publishLine(Line& line, bool all);
    void refuse(const QString& topic, const QString& why, const QByteArray& payload);
    QString lineTopic(const Line& line, const QString& rest) const;
    static QString statusOf(const LineReading& reading);

    BridgeConfig m_config;
    std::vector<std::unique_ptr<Line>> m_lines;
    std::unique_ptr<MqttClient> m_client;
    QTimer m_republish;
    bool m_wasConnected = false;
    QString m_awaySince; // when the broker was lost, until it is back
    // With a [modbus] section: the lines with a unit served over Modbus TCP (listen=), RTU
    // (serial=) or both, from one gateway.
    std::unique_ptr<ModbusGateway> m_gateway;
    std::unique_ptr<ModbusServer> m_modbus;
    std::unique_ptr<ModbusRtuServer> m_rtu;
    // With a [sparkplug] section: the lines as the devices of a Sparkplug B edge node.
    std::unique_ptr<sparkplug::EdgeNode> m_sparkplug;
};
