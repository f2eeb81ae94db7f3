// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"
#include "bridge/LinePoller.h"
#include "bridge/MqttClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

// The lines on the plain topics: each line's points under <prefix>/<line>/<point>, retained,
// when they change and all again every republish_s; the line's state under
// <prefix>/<line>/status, and the counts of its exchanges (readings/LineHealth.h) under
// <prefix>/<line>/stats every republish_s; the bridge's own under <prefix>/bridge/status,
// with "offline" as the last will. Writes come in on <prefix>/<line>/<device>/set; whatever
// is not carried out is answered on <prefix>/<line>/<device>/error. A point that was not read
// is published with the value null and the time it was first not read. The writes that were
// published while the bridge was away from the broker never reach it: after such a time it
// says so, once, on <prefix>/bridge/error.
class PlainTopics {
public:
    // Queues a write checked here on the line of that index, under the limits every write
    // meets: why not, or empty.
    using Queue = std::function<QString(int line, const LineWrite& write)>;

    PlainTopics(const BrokerConfig& broker, const QList<LineConfig>& lines, MqttClient& client,
                Queue queue);

    // What the connection to the broker is made with: the will, and the writes' topics.
    static MqttClient::Will will(const BrokerConfig& broker);
    static QStringList subscriptions(const BrokerConfig& broker);

    // The broker took the connection: the bridge's state, what was missed, every value.
    void connected();
    void disconnected();
    void lineRead(int line, const LineReading& reading);
    // Every line's values and counts again.
    void republish();
    // A write on <prefix>/<line>/<device>/set, or one too long to take.
    void message(const QString& topic, const QByteArray& payload, bool retained);
    void tooLong(const QString& topic, int length, bool retained);
    // A write that was not carried out: answered on its topic.
    void refuse(const QString& topic, const QString& why, const QByteArray& payload);
    // What is said on the way out: each line offline, and the bridge.
    QList<std::pair<QString, QByteArray>> farewell() const;

private:
    struct Line {
        LineConfig config;
        LineReading last;
        bool read = false;
        QString status;            // as last published
        QList<QByteArray> shown;   // by point: the data last published
        QList<QString> shownError; // by point
        QList<QString> nullSince;  // by point: when it was first not read
    };

    void publishLine(Line& line, bool all);
    QString lineTopic(const Line& line, const QString& rest) const;

    BrokerConfig m_broker;
    std::vector<Line> m_lines;
    MqttClient& m_client;
    Queue m_queue;
    bool m_wasConnected = false;
    QString m_awaySince; // when the broker was lost, until it is back
};
