// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "bridge/LinePoller.h"
#include "bridge/MqttClient.h"
#include "bridge/modbus/ModbusGateway.h"
#include "bridge/modbus/ModbusRtuServer.h"
#include "bridge/modbus/ModbusServer.h"
#include "bridge/mqtt/PlainTopics.h"
#include "bridge/sparkplug/EdgeNode.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <vector>

// Puts the lines of a configuration on the broker, on the plain topics (bridge/mqtt/) with
// Home Assistant's discovery (bridge/discovery/) and as a Sparkplug B edge node
// (bridge/sparkplug/), and serves them over Modbus TCP and RTU (bridge/modbus/): one poller
// a line, on a thread of its own, whose readings and writes every protocol shares.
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
    // Whether the connection's thread, the Modbus RTU server's and every line's thread came
    // round lately: what the service manager's watchdog is fed on.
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
        int waitingWrites = 0;
    };

    void onConnected(bool mqtt5);
    void onDisconnected(const QString& why, int retryIn);
    void onWritten(Line& line, const LineWrite& write, const QString& failure);
    // Queues a write checked by a protocol, under the limit every write meets: why not, or
    // empty.
    QString queueWrite(Line& line, const LineWrite& write);

    BridgeConfig m_config;
    std::vector<std::unique_ptr<Line>> m_lines;
    std::unique_ptr<MqttClient> m_client;
    std::unique_ptr<PlainTopics> m_topics;
    QTimer m_republish;
    // With a [modbus] section: the lines with a unit served over Modbus TCP (listen=), RTU
    // (serial=) or both, from one gateway.
    std::unique_ptr<ModbusGateway> m_gateway;
    std::unique_ptr<ModbusServer> m_modbus;
    std::unique_ptr<ModbusRtuServer> m_rtu;
    // With a [sparkplug] section: the lines as the devices of a Sparkplug B edge node.
    std::unique_ptr<sparkplug::EdgeNode> m_sparkplug;
};
