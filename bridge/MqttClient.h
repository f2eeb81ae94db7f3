// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

struct mosquitto;

// The bridge's one connection to the broker, through libmosquitto. Its network loop runs
// on a thread of its own and reconnects by itself, waiting 1 s after the first loss and
// twice as long after each further one, up to 30 s. The signals arrive on the thread that
// made the client.
class MqttClient : public QObject {
    Q_OBJECT
public:
    struct Will {
        QString topic;
        QByteArray message;
    };
    MqttClient(const BrokerConfig& broker, const Will& will, const QStringList& subscriptions);
    ~MqttClient() override;

    // Starts connecting. Returns false, with `why` set, when the client cannot even be set up
    // (a certificate file the TLS library refuses); a broker that is not there yet is no
    // failure: the client keeps trying.
    bool start(QString* why);
    // Publishes `message` at QoS 1. Returns false when it is not connected just now: what
    // was lost is published again after the next connection (see connected).
    bool publish(const QString& topic, const QByteArray& message, bool retained);
    // Publishes `farewell` (topic, message, retained) and disconnects cleanly, waiting up to
    // `ms` for the messages to leave.
    void stop(const QList<std::pair<QString, QByteArray>>& farewell, int ms);

    bool isConnected() const { return m_connected; }

signals:
    // Connected, and subscribed again: the caller publishes its state.
    void connected();
    void disconnected(const QString& why);
    void message(const QString& topic, const QByteArray& payload, bool retained);

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);
    static void onPublish(mosquitto*, void* self, int mid);

    BrokerConfig m_broker;
    Will m_will;
    QStringList m_subscriptions;
    mosquitto* m_client = nullptr;
    std::atomic<bool> m_connected = false;
    std::atomic<int> m_unacknowledged = 0;
    bool m_looping = false;
};
