// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "bridge/LinePoller.h"
#include "bridge/MqttClient.h"
#include "bridge/sparkplug/Payload.h"

#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace sparkplug {

// The bridge as a Sparkplug B edge node, on a connection of its own to the broker (one
// connection has one will, and the node's will is its NDEATH): NBIRTH with seq 0, its bdSeq
// and its own metrics, then a DBIRTH for every line that answers, each point a metric named
// as the CLI names the device; DDATA for what changed since, NDATA for its own; seq 0-255
// and round again over every message of a session. A line that stops answering says why in
// its Status, its points null, then DDEATH; a DBIRTH again when it answers. NCMD
// Node Control/Rebirth births everything again; DCMD writes go through the /set rules, and
// whatever is refused is said in the journal. With a primary host, the births wait for its
// STATE to say online, and its going offline ends the session.
class EdgeNode : public QObject {
    Q_OBJECT
public:
    // Queues a checked write to line `line`: why it is refused at once, or the empty text.
    using QueueWrite = std::function<QString(int line, const LineWrite& write)>;

    EdgeNode(const BrokerConfig& broker, const SparkplugConfig& config,
             const QList<LineConfig>& lines, QueueWrite queue);
    ~EdgeNode() override;

    // Starts connecting; false, with `why` set, when the client cannot be set up.
    bool start(QString* why);
    // Publishes the NDEATH and disconnects, waiting up to `ms` for it to leave.
    void stop(int ms);
    bool isAlive(qint64 ms) const { return m_client->isAlive(ms); }

    void lineRead(int line, const LineReading& reading);
    // Whether `write` came from a DCMD of this node (and is answered by lineWritten).
    bool isCommand(const LineWrite& write) const;
    void lineWritten(int line, const LineWrite& write, const QString& failure);

    // The name of the rebirth request among the node's metrics.
    static const QString kRebirth;

signals:
    void failed(const QString& why);

private:
    struct Shown {
        QVariant value;
        bool isNull = true;
    };
    struct Device {
        LineConfig config;
        LineReading last;
        bool read = false;
        bool born = false;
        quint64 statusAlias = 0;
        quint64 firstAlias = 0; // of its first point; the rest follow
        QString status;
        std::vector<Shown> shown; // by point
    };

    void onConnected();
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    void onHostState(const QByteArray& payload);
    void onNodeCommand(const Payload& payload);
    void onDeviceCommand(Device& device, int line, const Payload& payload);
    void birth();
    void deviceBirth(Device& device);
    void deviceData(Device& device);
    void deviceDeath(Device& device);
    void nodeData();
    Metric pointMetric(Device& device, qsizetype point, bool named);
    Metric statusMetric(const Device& device, bool named) const;
    quint64 onlineLines() const;
    bool publish(const QString& kind, const QString& device, Payload payload);
    QString topic(const QString& kind, const QString& device = QString()) const;
    QByteArray deathPayload(quint64 bdSeq) const;
    void note(const QString& text) const;

    SparkplugConfig m_config;
    QueueWrite m_queue;
    std::unique_ptr<MqttClient> m_client;
    std::vector<Device> m_devices;
    std::atomic<quint64> m_nextBdSeq = 0;
    std::atomic<quint64> m_bdSeq = 0; // of the session the will was last given for
    quint64 m_seq = 0;
    bool m_born = false;       // the NBIRTH of this session is out
    bool m_hostOnline = false; // as the primary host's STATE last said
    qint64 m_hostSince = -1;   // the time stamp of that STATE
    quint64 m_shownOnline = 0; // the lines online, as NDATA last said
};

} // namespace sparkplug
