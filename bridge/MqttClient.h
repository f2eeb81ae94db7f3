// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct mosquitto;

// The bridge's one connection to the broker, through libmosquitto. Its network loop runs on
// a thread of its own, which this class drives: whatever ends a connection (the broker
// gone, a TLS error, a packet no broker sends), it says why and tries again, 1 s after the
// first loss and twice as long after each further failed try, up to 30 s; an attempt with no
// CONNACK within the broker's connect_timeout_s is a failed try. MQTT 5, so that a
// retained write keeps its flag however it arrives; MQTT 3.1.1 with a broker that has no
// MQTT 5. The signals arrive on the thread that made the client.
class MqttClient : public QObject {
    Q_OBJECT
public:
    struct Will {
        QString topic;
        QByteArray message;
        bool retained = true;
    };
    MqttClient(const BrokerConfig& broker, const Will& will, const QStringList& subscriptions);
    ~MqttClient() override;

    // Starts connecting. Returns false, with `why` set, when the client cannot even be set up
    // (a certificate file the TLS library refuses); a broker that is not there yet is no
    // failure: the client keeps trying.
    bool start(QString* why);
    // Before start: `source` gives the will anew before each connection (from start, then
    // on the network thread), for a will that names its connection.
    void setWillSource(std::function<Will()> source) { m_willSource = std::move(source); }
    // Publishes `message` at QoS 1 (or `qos`). Returns false when it is not connected just
    // now: what was lost is published again after the next connection (see connected).
    bool publish(const QString& topic, const QByteArray& message, bool retained, int qos = 1);
    // While one lives, what is published waits for it to end, and then leaves in one go: the
    // network thread is woken once for a round's messages, not once for each.
    class Batch {
    public:
        explicit Batch(MqttClient& client);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MqttClient& m_client;
    };
    // Publishes `farewell` (topic, message, retained) and disconnects cleanly, waiting up to
    // `ms` for the messages to leave.
    void stop(const QList<std::pair<QString, QByteArray>>& farewell, int ms);

    // Ends the connection and connects again at once; with `sendWill`, the will goes out as
    // when the connection is lost (in MQTT 3.1.1 published as a message just before).
    void reconnect(bool sendWill);

    bool isConnected() const { return m_connected; }
    // Whether the network thread still runs and came round within the last `ms`.
    bool isAlive(qint64 ms) const;
    // The main thread has dealt with one message or tooLong: another may come.
    void taken();

    // The longest write payload taken; a longer one is answered by its length alone, never
    // copied.
    static constexpr int kLongestPayload = 256;
    // The most messages handed to the main thread and not yet taken; while they wait, the
    // network thread reads no more, and the broker keeps the rest.
    static constexpr int kMostQueued = 64;
    // The wait before the next try after `failures` tries in a row have failed (1 or more).
    static int retryDelaySeconds(int failures);

signals:
    // Connected, and subscribed again, in MQTT 5 or else 3.1.1: the caller publishes its
    // state.
    void connected(bool mqtt5);
    // The connection ended or could not be made; the next try comes in `retryIn` seconds.
    void disconnected(const QString& why, int retryIn);
    // A note worth the journal that ends nothing (the broker has no MQTT 5).
    void note(const QString& text);
    void message(const QString& topic, const QByteArray& payload, bool retained);
    // A payload longer than kLongestPayload came on `topic`.
    void tooLong(const QString& topic, int length, bool retained);
    // The client cannot go on at all (out of memory, refused by its own library).
    void failed(const QString& why);

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onMessage(mosquitto*, void* self, const struct mosquitto_message* message);
    static void onPublish(mosquitto*, void* self, int mid);
    static void onLog(mosquitto*, void* self, int level, const char* text);

    // Why a connection attempt was given up before the broker's CONNACK.
    enum class Abandoned { No, Dead, NoConnack };

    void run();
    // One turn of the network loop while connected: waits on the connection and on m_wakeFd
    // (not on the library's own wake, which it gets for each message), reads, writes and
    // keeps the connection alive. Returns as mosquitto_loop does.
    int loopConnected();
    // Wakes the network thread to write what was queued.
    void wakeToWrite();
    QString abandonedWords(Abandoned abandoned, int error) const;
    int setWill();
    // Waits `seconds`, or until stop; false when stopping.
    bool pause(int seconds);
    bool waitForRoom();
    QString failureWords(int rc, int error);
    void touch();

    BrokerConfig m_broker;
    Will m_will;
    std::function<Will()> m_willSource;
    QStringList m_subscriptions;
    mosquitto* m_client = nullptr;
    std::thread m_thread;
    std::mutex m_mutex; // for m_lastError, m_refusal and the waits
    std::condition_variable m_wake;
    QString m_lastError; // the library's last error line (a TLS error's own words)
    QString m_refusal;   // the broker's refusal of the last CONNECT
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_ended = false;
    std::atomic<qint64> m_tick = 0;
    std::atomic<bool> m_connected = false;
    std::atomic<bool> m_mqtt311 = false;
    std::atomic<bool> m_retryNow = false;
    std::atomic<int> m_failures = 0;
    std::atomic<qint64> m_connectedAt = 0;
    std::atomic<int> m_unacknowledged = 0;
    std::atomic<int> m_queued = 0;
    std::atomic<int> m_batches = 0;
    int m_wakeFd = -1; // an eventfd
};
