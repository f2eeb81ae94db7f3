// SPDX-License-Identifier: MIT
#include "bridge/MqttClient.h"

#include <QDeadlineTimer>
#include <QThread>
#include <mosquitto.h>

namespace {

constexpr int kQos = 1;

QString mosquittoWords(int rc) {
    return QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
}

} // namespace

MqttClient::MqttClient(const BrokerConfig& broker, const Will& will,
                       const QStringList& subscriptions)
    : m_broker(broker)
    , m_will(will)
    , m_subscriptions(subscriptions) {
}

MqttClient::~MqttClient() {
    if (m_client) {
        if (m_looping) {
            mosquitto_disconnect(m_client);
            mosquitto_loop_stop(m_client, true);
        }
        mosquitto_destroy(m_client);
    }
}

bool MqttClient::start(QString* why) {
    m_client = mosquitto_new(m_broker.clientId.toUtf8().constData(), true, this);
    if (!m_client) {
        *why = QStringLiteral("cannot make an MQTT client: %1").arg(mosquittoWords(MOSQ_ERR_ERRNO));
        return false;
    }
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_client, onConnect);
    mosquitto_disconnect_callback_set(m_client, onDisconnect);
    mosquitto_message_callback_set(m_client, onMessage);
    mosquitto_publish_callback_set(m_client, onPublish);
    mosquitto_reconnect_delay_set(m_client, 1, 30, true);
    const QByteArray willTopic = m_will.topic.toUtf8();
    int rc = mosquitto_will_set(m_client, willTopic.constData(), int(m_will.message.size()),
                                m_will.message.constData(), kQos, true);
    if (rc == MOSQ_ERR_SUCCESS && !m_broker.username.isEmpty()) {
        rc = mosquitto_username_pw_set(
            m_client, m_broker.username.toUtf8().constData(),
            m_broker.password.isEmpty() ? nullptr : m_broker.password.toUtf8().constData());
    }
    if (rc == MOSQ_ERR_SUCCESS && m_broker.tls) {
        const QByteArray ca = m_broker.caFile.toUtf8();
        const QByteArray cert = m_broker.certFile.toUtf8();
        const QByteArray key = m_broker.keyFile.toUtf8();
        // Without a CA file, the system's authorities; the broker's name is checked against
        // its certificate either way.
        rc = mosquitto_tls_set(m_client, ca.isEmpty() ? nullptr : ca.constData(),
                               ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                               cert.isEmpty() ? nullptr : cert.constData(),
                               key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            *why = QStringLiteral("TLS: %1 (ca_file, cert_file, key_file)").arg(mosquittoWords(rc));
            return false;
        }
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        *why = QStringLiteral("cannot set up the MQTT client: %1").arg(mosquittoWords(rc));
        return false;
    }
    rc = mosquitto_loop_start(m_client);
    if (rc != MOSQ_ERR_SUCCESS) {
        *why = QStringLiteral("cannot start the MQTT client: %1").arg(mosquittoWords(rc));
        return false;
    }
    m_looping = true;
    // A broker that refuses now is tried again by the loop.
    rc = mosquitto_connect_async(m_client, m_broker.host.toUtf8().constData(), m_broker.port,
                                 m_broker.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        emit disconnected(mosquittoWords(rc));
    }
    return true;
}

bool MqttClient::publish(const QString& topic, const QByteArray& message, bool retained) {
    if (!m_connected) {
        return false;
    }
    const int rc = mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(),
                                     int(message.size()), message.constData(), kQos, retained);
    if (rc == MOSQ_ERR_SUCCESS) {
        ++m_unacknowledged;
    }
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::stop(const QList<std::pair<QString, QByteArray>>& farewell, int ms) {
    if (!m_looping) {
        return;
    }
    for (const auto& [topic, message] : farewell) {
        publish(topic, message, true);
    }
    const QDeadlineTimer deadline(ms);
    while (m_connected && m_unacknowledged > 0 && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
    m_looping = false;
    m_connected = false;
}

void MqttClient::onConnect(mosquitto* client, void* self, int rc) {
    auto* me = static_cast<MqttClient*>(self);
    if (rc != 0) {
        emit me->disconnected(QString::fromUtf8(mosquitto_connack_string(rc)));
        return;
    }
    for (const QString& pattern : me->m_subscriptions) {
        mosquitto_subscribe(client, nullptr, pattern.toUtf8().constData(), kQos);
    }
    me->m_unacknowledged = 0;
    me->m_connected = true;
    emit me->connected();
}

void MqttClient::onDisconnect(mosquitto*, void* self, int rc) {
    auto* me = static_cast<MqttClient*>(self);
    me->m_connected = false;
    emit me->disconnected(rc == 0 ? QStringLiteral("disconnected") : mosquittoWords(rc));
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* me = static_cast<MqttClient*>(self);
    emit me->message(QString::fromUtf8(message->topic),
                     QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                     message->retain);
}

void MqttClient::onPublish(mosquitto*, void* self, int) {
    --static_cast<MqttClient*>(self)->m_unacknowledged;
}
