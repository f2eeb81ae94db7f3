// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

struct mosquitto;

// A client of the broker on the test's side, as a SCADA would be one: it subscribes to
// everything and keeps what came, and it publishes writes.
class MqttProbe {
public:
    struct Options {
        QString user;
        QString password;
        QString caFile; // TLS, with a client certificate
        QString certFile;
        QString keyFile;
        QString clientId; // empty: one the library makes
    };
    struct Message {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };

    MqttProbe(quint16 port, const Options& options = {});
    ~MqttProbe();
    MqttProbe(const MqttProbe&) = delete;
    MqttProbe& operator=(const MqttProbe&) = delete;

    // Whether it is connected and subscribed to "#", within `ms`.
    bool waitConnected(int ms = 10000);
    // The first message on `topic` from the `from`th on whose payload `matches` (any when
    // not given), waiting up to `ms` while the test's own events are served.
    std::optional<Message> waitFor(const QString& topic,
                                   const std::function<bool(const QByteArray&)>& matches = {},
                                   int ms = 15000, qsizetype from = 0);
    // How many messages have come so far: a mark for waitFor's `from`.
    qsizetype mark() const;
    QList<Message> messagesOn(const QString& topic) const;
    // Where the first message on `topic` came among all, or -1 for none.
    qsizetype firstOn(const QString& topic) const;
    bool publish(const QString& topic, const QByteArray& payload, bool retained = false);

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onSubscribe(mosquitto*, void* self, int, int, const int*);
    static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);

    mosquitto* m_client = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_subscribed = false;
    QList<Message> m_messages;
};
