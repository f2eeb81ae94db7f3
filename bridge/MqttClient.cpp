// SPDX-License-Identifier: MIT
#include "bridge/MqttClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kQos = 1;
constexpr int kLoopMs = 500;
constexpr int kLongestWaitSeconds = 30;
// Asked for when it is said, so that it speaks the run's language.
QString noBrokerAnswer() {
    return QCoreApplication::translate(
        "Bridge", "the server closed the connection before it answered as an MQTT broker "
                  "does (is a broker on this port, and does it take this kind of connection, "
                  "plain or TLS?)");
}

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Errors of the library itself, not of a connection: trying again will not mend them.
bool endsTheClient(int rc) {
    return rc == MOSQ_ERR_NOMEM || rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_NOT_SUPPORTED;
}

// No pass phrase is asked for: OpenSSL would ask on the terminal, where no one answers. The
// configuration refuses an encrypted key before it gets here.
int noPassPhrase(char*, int, int, void*) {
    return 0;
}

// Whether the socket of an attempt not yet connected is dead, refused or reset, with `error`
// set to its error where it still has one. A TLS attempt refused at once stays on its dead
// socket: the library writes its greeting to it again and again and never gives up.
bool isDead(int socket, int* error) {
    if (socket < 0) {
        return true;
    }
    pollfd state{socket, POLLOUT, 0};
    if (poll(&state, 1, 0) <= 0 || (state.revents & (POLLERR | POLLHUP)) == 0) {
        return false;
    }
    // What the broker sent before it closed (a CONNACK that refuses, with its reason) is the
    // library's to read first.
    int unread = 0;
    if (ioctl(socket, FIONREAD, &unread) == 0 && unread > 0) {
        return false;
    }
    int pending = 0;
    socklen_t length = sizeof(pending);
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending != 0) {
        *error = pending;
    }
    return true;
}

} // namespace

MqttClient::MqttClient(const BrokerConfig& broker, const Will& will,
                       const QStringList& subscriptions)
    : m_broker(broker)
    , m_will(will)
    , m_subscriptions(subscriptions) {
}

MqttClient::~MqttClient() {
    if (m_thread.joinable()) {
        m_stopping = true;
        mosquitto_disconnect(m_client);
        wakeToWrite();
        m_wake.notify_all();
        m_thread.join();
    }
    if (m_client) {
        mosquitto_destroy(m_client);
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

int MqttClient::retryDelaySeconds(int failures) {
    int seconds = 1;
    for (int i = 1; i < failures && seconds < kLongestWaitSeconds; ++i) {
        seconds *= 2;
    }
    return std::min(seconds, kLongestWaitSeconds);
}

bool MqttClient::start(QString* why) {
    m_client = mosquitto_new(m_broker.clientId.toUtf8().constData(), true, this);
    if (!m_client) {
        *why = QCoreApplication::translate("Bridge", "cannot make an MQTT client: %1")
                   .arg(QString::fromUtf8(std::strerror(errno)));
        return false;
    }
    // The network thread is ours: publishing from the main thread wakes it.
    mosquitto_threaded_set(m_client, true);
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_callback_set(m_client, onConnect);
    mosquitto_disconnect_callback_set(m_client, onDisconnect);
    mosquitto_message_callback_set(m_client, onMessage);
    mosquitto_publish_callback_set(m_client, onPublish);
    mosquitto_log_callback_set(m_client, onLog);
    int rc = setWill();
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
                               key.isEmpty() ? nullptr : key.constData(), noPassPhrase);
        if (rc != MOSQ_ERR_SUCCESS) {
            *why = QStringLiteral("TLS: %1 (ca_file, cert_file, key_file)")
                       .arg(QString::fromUtf8(mosquitto_strerror(rc)));
            return false;
        }
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        *why = QCoreApplication::translate("Bridge", "cannot set up the MQTT client: %1")
                   .arg(QString::fromUtf8(mosquitto_strerror(rc)));
        return false;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        *why = QCoreApplication::translate("Bridge", "cannot make an MQTT client: %1")
                   .arg(QString::fromUtf8(std::strerror(errno)));
        return false;
    }
    touch();
    m_thread = std::thread([this] { run(); });
    return true;
}

int MqttClient::setWill() {
    if (m_willSource) {
        m_will = m_willSource();
    }
    const QByteArray willTopic = m_will.topic.toUtf8();
    return mosquitto_will_set(m_client, willTopic.constData(), int(m_will.message.size()),
                              m_will.message.constData(), kQos, m_will.retained);
}

void MqttClient::touch() {
    m_tick = nowMs();
}

bool MqttClient::isAlive(qint64 ms) const {
    return !m_ended && nowMs() - m_tick <= ms;
}

void MqttClient::run() {
    bool first = true;
    while (!m_stopping) {
        touch();
        {
            std::lock_guard lock(m_mutex);
            m_lastError.clear();
            m_refusal.clear();
        }
        m_retryNow = false;
        if (!first && m_willSource) {
            setWill();
        }
        // A broker that is not there is tried again below; the first try also resolves the
        // name, which later tries reuse.
        int rc = first ? mosquitto_connect_async(m_client, m_broker.host.toUtf8().constData(),
                                                 m_broker.port, m_broker.keepAliveSeconds)
                       : mosquitto_reconnect_async(m_client);
        int error = errno;
        first = false;
        const QDeadlineTimer unset;
        QDeadlineTimer farewell = unset;
        // Until the CONNACK, the attempt has a bound of its own: the keep-alive only starts
        // counting once connected, and an attempt that stalls must not wait for it.
        const QDeadlineTimer attempt(std::chrono::seconds(m_broker.connectTimeoutSeconds));
        Abandoned abandoned = Abandoned::No;
        while (rc == MOSQ_ERR_SUCCESS) {
            touch();
            rc = m_connected ? loopConnected() : mosquitto_loop(m_client, kLoopMs, 1);
            error = errno;
            if (rc == MOSQ_ERR_SUCCESS && !m_stopping && m_connectedAt == 0 && !m_retryNow) {
                // Without this, a TLS attempt refused at once would wait for the
                // keep-alive.
                int deadError = 0;
                if (isDead(mosquitto_socket(m_client), &deadError)) {
                    abandoned = Abandoned::Dead;
                    error = deadError;
                } else if (attempt.hasExpired()) {
                    abandoned = Abandoned::NoConnack;
                }
                if (abandoned != Abandoned::No) {
                    rc = MOSQ_ERR_NO_CONN;
                    break;
                }
            }
            if (m_stopping) {
                // The DISCONNECT has a moment to leave; then the loop ends whatever came.
                if (farewell == unset) {
                    farewell.setRemainingTime(1000);
                }
                if (farewell.hasExpired()) {
                    break;
                }
            }
        }
        m_connected = false;
        if (m_stopping) {
            break;
        }
        // A connection that held a while starts the waits again from 1 s; one that a broker
        // ends at once (a packet it should not send) does not make the bridge hammer it.
        if (m_connectedAt != 0 && nowMs() - m_connectedAt >= kLongestWaitSeconds * 1000) {
            m_failures = 0;
        }
        const QString why =
            abandoned != Abandoned::No ? abandonedWords(abandoned, error) : failureWords(rc, error);
        m_connectedAt = 0;
        if (endsTheClient(rc)) {
            m_ended = true;
            emit failed(why);
            return;
        }
        if (m_retryNow) {
            continue;
        }
        const int wait = retryDelaySeconds(++m_failures);
        emit disconnected(why, wait);
        if (!pause(wait)) {
            break;
        }
    }
    m_ended = true;
}

bool MqttClient::pause(int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::unique_lock lock(m_mutex);
    while (!m_stopping && std::chrono::steady_clock::now() < until) {
        touch();
        m_wake.wait_until(lock, std::min(until, std::chrono::steady_clock::now() +
                                                    std::chrono::milliseconds(kLoopMs)));
    }
    return !m_stopping;
}

QString MqttClient::abandonedWords(Abandoned abandoned, int error) const {
    if (abandoned == Abandoned::NoConnack) {
        return QCoreApplication::translate(
                   "Bridge", "no answer to the connection within %1 s (connect_timeout_s): "
                             "given up")
            .arg(m_broker.connectTimeoutSeconds);
    }
    if (error != 0) {
        return QCoreApplication::translate("Bridge", "cannot connect: %1")
            .arg(QString::fromUtf8(std::strerror(error)));
    }
    return QCoreApplication::translate("Bridge",
                                       "cannot connect: the connection was refused or reset");
}

QString MqttClient::failureWords(int rc, int error) {
    std::lock_guard lock(m_mutex);
    if (!m_refusal.isEmpty()) {
        return m_refusal;
    }
    switch (rc) {
    case MOSQ_ERR_TLS:
        return m_lastError.isEmpty()
                   ? QCoreApplication::translate("Bridge", "a TLS error occurred")
                   : QCoreApplication::translate("Bridge", "a TLS error occurred: %1")
                         .arg(m_lastError);
    case MOSQ_ERR_CONN_LOST:
        return m_connectedAt != 0
                   ? QCoreApplication::translate("Bridge", "the broker closed the connection")
                   : noBrokerAnswer();
    case MOSQ_ERR_NO_CONN:
        return QCoreApplication::translate("Bridge", "not connected");
    case MOSQ_ERR_PROTOCOL:
        return QCoreApplication::translate(
            "Bridge", "the server broke the MQTT protocol: it is no MQTT broker, or "
                      "not one that speaks MQTT 3.1.1 or 5");
    case MOSQ_ERR_MALFORMED_PACKET:
    case MOSQ_ERR_MALFORMED_UTF8:
    case MOSQ_ERR_DUPLICATE_PROPERTY:
        return QCoreApplication::translate("Bridge", "the server sent a malformed packet (%1)")
            .arg(QString::fromUtf8(mosquitto_strerror(rc)));
    case MOSQ_ERR_KEEPALIVE:
        return QCoreApplication::translate("Bridge",
                                           "the broker did not answer within the keep-alive (%1 s)")
            .arg(m_broker.keepAliveSeconds);
    case MOSQ_ERR_EAI:
        return QCoreApplication::translate("Bridge", "cannot find the address of '%1'")
            .arg(m_broker.host);
    case MOSQ_ERR_ERRNO:
        if (error != 0) {
            return QString::fromUtf8(std::strerror(error));
        }
        return m_connectedAt != 0 ? QCoreApplication::translate("Bridge", "the connection was lost")
                                  : noBrokerAnswer();
    default:
        if (!m_lastError.isEmpty()) {
            return m_lastError;
        }
        return QString::fromUtf8(mosquitto_strerror(rc));
    }
}

bool MqttClient::publish(const QString& topic, const QByteArray& message, bool retained, int qos) {
    if (!m_connected) {
        return false;
    }
    const int rc = mosquitto_publish(m_client, nullptr, topic.toUtf8().constData(),
                                     int(message.size()), message.constData(), qos, retained);
    if (rc == MOSQ_ERR_SUCCESS) {
        ++m_unacknowledged;
        if (m_batches == 0) {
            wakeToWrite();
        }
    }
    return rc == MOSQ_ERR_SUCCESS;
}

MqttClient::Batch::Batch(MqttClient& client)
    : m_client(client) {
    ++m_client.m_batches;
}

MqttClient::Batch::~Batch() {
    if (--m_client.m_batches == 0) {
        m_client.wakeToWrite();
    }
}

void MqttClient::wakeToWrite() {
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    }
}

int MqttClient::loopConnected() {
    const int socket = mosquitto_socket(m_client);
    if (socket < 0) {
        return MOSQ_ERR_NO_CONN;
    }
    // The library also wakes its own loop for each message queued, through a socket pair of
    // its own; that wake is left unread here (its writes fail once it is full, harmlessly),
    // so that a round of fifty messages costs the thread one wake instead of fifty.
    pollfd waits[2] = {
        {socket, static_cast<short>(POLLIN | (mosquitto_want_write(m_client) ? POLLOUT : 0)), 0},
        {m_wakeFd, POLLIN, 0}};
    if (poll(waits, 2, kLoopMs) < 0) {
        return errno == EINTR ? MOSQ_ERR_SUCCESS : MOSQ_ERR_ERRNO;
    }
    if (waits[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(m_wakeFd, &count, sizeof count);
    }
    if (waits[0].revents & (POLLIN | POLLERR | POLLHUP)) {
        const int rc = mosquitto_loop_read(m_client, 1);
        if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(m_client) < 0) {
            return rc;
        }
    }
    // Whatever woke the thread, what is queued (by the main thread, or by reading: an
    // acknowledgement, a subscription) leaves now.
    if (mosquitto_want_write(m_client)) {
        const int rc = mosquitto_loop_write(m_client, 1);
        if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(m_client) < 0) {
            return rc;
        }
    }
    return mosquitto_loop_misc(m_client);
}

void MqttClient::stop(const QList<std::pair<QString, QByteArray>>& farewell, int ms) {
    if (!m_thread.joinable()) {
        return;
    }
    for (const auto& [topic, message] : farewell) {
        publish(topic, message, true);
    }
    const QDeadlineTimer deadline(ms);
    while (m_connected && m_unacknowledged > 0 && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    mosquitto_disconnect(m_client);
    wakeToWrite();
    m_thread.join();
    m_connected = false;
}

void MqttClient::reconnect(bool sendWill) {
    if (!m_thread.joinable()) {
        return;
    }
    m_retryNow = true;
    if (!sendWill) {
        mosquitto_disconnect(m_client);
    } else if (m_mqtt311) {
        publish(m_will.topic, m_will.message, m_will.retained);
        mosquitto_disconnect(m_client);
    } else {
        mosquitto_disconnect_v5(m_client, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
    }
    wakeToWrite();
}

void MqttClient::taken() {
    {
        std::lock_guard lock(m_mutex);
        --m_queued;
    }
    m_wake.notify_all();
}

bool MqttClient::waitForRoom() {
    std::unique_lock lock(m_mutex);
    while (m_queued >= kMostQueued && !m_stopping) {
        touch();
        m_wake.wait_for(lock, std::chrono::milliseconds(kLoopMs));
    }
    ++m_queued;
    return !m_stopping;
}

void MqttClient::onConnect(mosquitto* client, void* self, int rc) {
    auto* me = static_cast<MqttClient*>(self);
    if (rc == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION && !me->m_mqtt311) {
        // A broker without MQTT 5 answers in 3.1.1's words: it is asked again in them.
        me->m_mqtt311 = true;
        me->m_retryNow = true;
        mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        emit me->note(QCoreApplication::translate(
            "Bridge",
            "no MQTT 5: MQTT 3.1.1, on which a retained write published while the bridge is "
            "connected cannot be told from a live one"));
        return;
    }
    if (rc != 0) {
        std::lock_guard lock(me->m_mutex);
        me->m_refusal = QString::fromUtf8(me->m_mqtt311 ? mosquitto_connack_string(rc)
                                                        : mosquitto_reason_string(rc));
        return;
    }
    for (const QString& pattern : me->m_subscriptions) {
        const QByteArray topic = pattern.toUtf8();
        if (me->m_mqtt311) {
            mosquitto_subscribe(client, nullptr, topic.constData(), kQos);
        } else {
            // The retain flag as the writer set it, however the message comes: a retained
            // write is refused even when it arrives live.
            mosquitto_subscribe_v5(client, nullptr, topic.constData(), kQos,
                                   MQTT_SUB_OPT_RETAIN_AS_PUBLISHED, nullptr);
        }
    }
    me->m_connectedAt = nowMs();
    me->m_unacknowledged = 0;
    me->m_connected = true;
    emit me->connected(!me->m_mqtt311);
}

void MqttClient::onDisconnect(mosquitto*, void* self, int) {
    static_cast<MqttClient*>(self)->m_connected = false;
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* me = static_cast<MqttClient*>(self);
    if (!me->waitForRoom()) {
        return;
    }
    const QString topic = QString::fromUtf8(message->topic);
    if (message->payloadlen > kLongestPayload) {
        emit me->tooLong(topic, message->payloadlen, message->retain);
        return;
    }
    emit me->message(topic,
                     QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                     message->retain);
}

void MqttClient::onPublish(mosquitto*, void* self, int) {
    --static_cast<MqttClient*>(self)->m_unacknowledged;
}

void MqttClient::onLog(mosquitto*, void* self, int level, const char* text) {
    if (level != MOSQ_LOG_ERR) {
        return;
    }
    auto* me = static_cast<MqttClient*>(self);
    std::lock_guard lock(me->m_mutex);
    // The first line is the cause; OpenSSL's further lines repeat it.
    if (me->m_lastError.isEmpty()) {
        me->m_lastError = QString::fromUtf8(text);
    }
}
