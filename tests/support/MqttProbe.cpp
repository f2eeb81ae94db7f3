// SPDX-License-Identifier: MIT
#include "tests/support/MqttProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <mosquitto.h>

MqttProbe::MqttProbe(quint16 port, const Options& options) {
    mosquitto_lib_init();
    m_client = mosquitto_new(
        options.clientId.isEmpty() ? nullptr : options.clientId.toUtf8().constData(), true, this);
    mosquitto_connect_callback_set(m_client, onConnect);
    mosquitto_subscribe_callback_set(m_client, onSubscribe);
    mosquitto_message_callback_set(m_client, onMessage);
    if (!options.user.isEmpty()) {
        mosquitto_username_pw_set(m_client, options.user.toUtf8().constData(),
                                  options.password.toUtf8().constData());
    }
    if (!options.caFile.isEmpty()) {
        mosquitto_tls_set(m_client, options.caFile.toUtf8().constData(), nullptr,
                          options.certFile.toUtf8().constData(),
                          options.keyFile.toUtf8().constData(), nullptr);
    }
    mosquitto_reconnect_delay_set(m_client, 1, 1, false);
    mosquitto_connect_async(m_client, "127.0.0.1", port, 30);
    mosquitto_loop_start(m_client);
}

MqttProbe::~MqttProbe() {
    // The loop ends by itself after a disconnect; a forced stop cancels its thread wherever
    // it is, and what it had allocated for a packet half read is lost (LeakSanitizer saw it).
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

bool MqttProbe::waitConnected(int ms) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_subscribed; });
}

std::optional<MqttProbe::Message>
MqttProbe::waitFor(const QString& topic, const std::function<bool(const QByteArray&)>& matches,
                   int ms, qsizetype from) {
    const QDeadlineTimer deadline(ms);
    qsizetype seen = from;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            for (; seen < m_messages.size(); ++seen) {
                const Message& message = m_messages[seen];
                if (message.topic == topic && (!matches || matches(message.payload))) {
                    return message;
                }
            }
            if (deadline.hasExpired()) {
                return std::nullopt;
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        QCoreApplication::processEvents();
    }
}

qsizetype MqttProbe::firstOn(const QString& topic) const {
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].topic == topic) {
            return i;
        }
    }
    return -1;
}

qsizetype MqttProbe::mark() const {
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

QList<MqttProbe::Message> MqttProbe::messagesOn(const QString& topic) const {
    std::lock_guard lock(m_mutex);
    QList<Message> on;
    for (const Message& message : m_messages) {
        if (message.topic == topic) {
            on << message;
        }
    }
    return on;
}

bool MqttProbe::publish(const QString& topic, const QByteArray& payload, bool retained) {
    return mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(), int(payload.size()),
                             payload.constData(), 1, retained) == MOSQ_ERR_SUCCESS;
}

void MqttProbe::onConnect(mosquitto* client, void*, int rc) {
    if (rc == 0) {
        mosquitto_subscribe(client, nullptr, "#", 1);
    }
}

void MqttProbe::onSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* me = static_cast<MqttProbe*>(self);
    std::lock_guard lock(me->m_mutex);
    me->m_subscribed = true;
    me->m_changed.notify_all();
}

void MqttProbe::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* me = static_cast<MqttProbe*>(self);
    std::lock_guard lock(me->m_mutex);
    me->m_messages << Message{
        QString::fromUtf8(message->topic),
        QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
        message->retain};
    me->m_changed.notify_all();
}
