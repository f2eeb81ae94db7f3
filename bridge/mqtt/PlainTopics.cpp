// SPDX-License-Identifier: MIT
#include "bridge/mqtt/PlainTopics.h"

#include "bridge/LinePoints.h"
#include "bridge/SetRequest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace {

// Publishes line readings as plain MQTT topics and turns incoming set messages into queued writes.
// Readings enter through lineRead, are kept in m_lines and leave through publishLine, which sends
// what differs from the last publication, or everything when told to. connected and republish work
// from the same kept state, so they may run before a line has had its first reading. Writes go the
// other way: message checks them step by step and hands them to the queue, and refuse answers
// those that fail.
const QString kOnline = QStringLiteral("online");
// Kept in Line::shown like any other value, so a point that stays unread compares equal and is not
// sent again each round.
const QByteArray kNull = QByteArrayLiteral("null");

void log(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// The cause is part of the text, so a line that stays offline for a different reason counts as a
// change of status.
QString statusOf(const LineReading& reading) {
    return reading.online ? kOnline : QStringLiteral("offline: ") + reading.cause;
}

} // namespace

PlainTopics::PlainTopics(const BrokerConfig& broker, const QList<LineConfig>& lines,
                         MqttClient& client, Queue queue)
    : m_broker(broker)
    , m_client(client)
    , m_queue(std::move(queue)) {
    // The order of m_lines is the order of the configuration, and lineRead and the queue both
    // address a line by that index. The lists are sized here once, one entry per point, so
    // publishLine can index them without checks; their empty entries differ from any value, which
    // makes the first reading go out in full.
    for (const LineConfig& config : lines) {
        Line line;
        line.config = config;
        line.shown.resize(config.points.size());
        line.shownError.resize(config.points.size());
        line.nullSince.resize(config.points.size());
        m_lines.push_back(std::move(line));
    }
}

MqttClient::Will PlainTopics::will(const BrokerConfig& broker) {
    return MqttClient::Will{broker.prefix + QStringLiteral("/bridge/status"),
                            QByteArrayLiteral("offline")};
}

QStringList PlainTopics::subscriptions(const BrokerConfig& broker) {
    // Each + stands for exactly one level, here the line and the device.
    return {broker.prefix + QStringLiteral("/+/+/set")};
}

QString PlainTopics::lineTopic(const Line& line, const QString& rest) const {
    return m_broker.prefix + QLatin1Char('/') + line.config.name + QLatin1Char('/') + rest;
}

void PlainTopics::disconnected() {
    // Only the first loss after a connection sets the time: further calls while still away keep
    // the earlier one, and before the first connection there is nothing to have missed.
    if (m_wasConnected && m_awaySince.isEmpty()) {
        m_awaySince = messageTime();
    }
}

void PlainTopics::connected() {
    const QString prefix = m_broker.prefix;
    m_client.publish(prefix + QStringLiteral("/bridge/status"), kOnline.toUtf8(), true);
    if (!m_awaySince.isEmpty()) {
        // A write published in between went to no one: the session is a clean one, as a
        // write carried out minutes after it was meant would be worse than none.
        QJsonObject notice;
        // Taken once, so that the text, "to" and "ts" all name the same moment.
        const QString back = messageTime();
        notice.insert(QLatin1String("error"),
                      QCoreApplication::translate(
                          "Bridge", "writes published from %1 to %2 were not received: the "
                                    "bridge was away from the broker")
                          .arg(m_awaySince, back));
        notice.insert(QLatin1String("from"), m_awaySince);
        notice.insert(QLatin1String("to"), back);
        notice.insert(QLatin1String("ts"), back);
        m_client.publish(prefix + QStringLiteral("/bridge/error"),
                         QJsonDocument(notice).toJson(QJsonDocument::Compact), false);
        // Ends the gap, so the next connection reports only a loss of its own.
        m_awaySince.clear();
    }
    m_wasConnected = true;
    republish();
}

void PlainTopics::republish() {
    const MqttClient::Batch batch(m_client);
    for (Line& line : m_lines) {
        // Passing true sends unchanged values and the stats too; a line without a reading yet is
        // skipped inside.
        publishLine(line, true);
    }
}

void PlainTopics::lineRead(int index, const LineReading& reading) {
    Line& line = m_lines[std::size_t(index)];
    // Back after a failure: every value again, fresh.
    const bool back = reading.online && line.read && !line.last.online;
    // Overwrites the previous state, so whether the line is back has to be worked out before this.
    // A first reading does not count as back: its status and values go out because they differ
    // from the empty ones, but its stats wait for a full publication.
    line.last = reading;
    line.read = true;
    publishLine(line, back);
}

// Relies on the reading having one entry in data and in pointErrors for each configured point, in
// the same order.
void PlainTopics::publishLine(Line& line, bool all) {
    if (!line.read) {
        return;
    }
    const MqttClient::Batch batch(m_client);
    const QString status = statusOf(line.last);
    if (all || status != line.status) {
        // Logged only on a real change, so the regular full publication does not repeat the line
        // in the log.
        if (status != line.status) {
            log(QCoreApplication::translate("Bridge", "line %1: %2").arg(line.config.name, status));
        }
        line.status = status;
        m_client.publish(lineTopic(line, QStringLiteral("status")), status.toUtf8(), true);
    }
    if (all) {
        m_client.publish(lineTopic(line, QStringLiteral("stats")), line.last.stats, true);
    }
    for (qsizetype i = 0; i < line.config.points.size(); ++i) {
        const Point& point = line.config.points[i];
        const QByteArray& data = line.last.data[i];
        // Not read this round: no value, rather than the last one standing as if fresh.
        const bool fresh = !data.isEmpty();
        const QByteArray value = fresh ? pointValue(point, data.toStdString()) : kNull;
        // Only the first miss sets the time, and this must run before shown becomes null below.
        // For example, a point read at 10:00 and missed at 10:01 and 10:02 keeps 10:01, and a full
        // publication at 10:02 still sends 10:01.
        if (!fresh && line.shown[i] != kNull) {
            line.nullSince[i] = line.last.ts;
        }
        // An empty value means the point's data gave nothing to publish; then shown keeps what was
        // last sent.
        if (!value.isEmpty() && (all || value != line.shown[i])) {
            line.shown[i] = value;
            m_client.publish(lineTopic(line, point.name),
                             pointMessage(point, value, fresh ? line.last.ts : line.nullSince[i]),
                             true);
        }
        const QString& error = line.last.pointErrors[i];
        // Remembered even when the error has cleared, which itself sends nothing, so the same
        // error is reported again if it comes back later. Full publications do not repeat errors.
        if (error != line.shownError[i]) {
            line.shownError[i] = error;
            if (!error.isEmpty()) {
                m_client.publish(lineTopic(line, point.name + QStringLiteral("/error")),
                                 errorMessage(error, QByteArray()), false);
            }
        }
    }
}

void PlainTopics::tooLong(const QString& topic, int length, bool retained) {
    if (retained) {
        // The topic ends in "set", so dropping three characters leaves the device's prefix with
        // its slash: p/heat/pump/set becomes p/heat/pump/error.
        refuse(topic.chopped(3) + QStringLiteral("error"),
               QCoreApplication::translate("Bridge", "a retained write is not carried out"),
               QByteArray());
        return;
    }
    refuse(topic.chopped(3) + QStringLiteral("error"),
           QCoreApplication::translate("Bridge",
                                       "a write of %1 bytes is longer than any value (at most %2)")
               .arg(length)
               .arg(MqttClient::kLongestPayload),
           QByteArray());
}

void PlainTopics::message(const QString& topic, const QByteArray& payload, bool retained) {
    const QString errorTopic = topic.chopped(3) + QStringLiteral("error");
    // Skips the prefix and its slash, so a prefix that has slashes of its own does not shift the
    // levels: [0] is the line, [1] the device, [2] "set".
    const QStringList levels = topic.mid(m_broker.prefix.size() + 1).split(QLatin1Char('/'));
    if (levels.size() != 3) {
        return;
    }
    if (payload.isEmpty()) {
        // How a retained message is cleared: nothing to carry out, nothing to answer.
        return;
    }
    if (retained) {
        // A retained write would be carried out again at every connection.
        refuse(errorTopic,
               QCoreApplication::translate("Bridge", "a retained write is not carried out"),
               payload);
        return;
    }
    const auto line = std::find_if(m_lines.begin(), m_lines.end(),
                                   [&](const Line& l) { return l.config.name == levels[0]; });
    if (line == m_lines.end()) {
        refuse(errorTopic, QCoreApplication::translate("Bridge", "no line '%1'").arg(levels[0]),
               payload);
        return;
    }
    const QString name = pointName(levels[1]);
    const auto& writables = line->config.writables;
    const auto target = std::find_if(writables.begin(), writables.end(),
                                     [&](const Writable& w) { return w.name == name; });
    // An empty name means the level is no device at all, which gets a different answer from a
    // known point that cannot be written on this line.
    if (name.isEmpty() || target == writables.end()) {
        refuse(errorTopic,
               name.isEmpty()
                   ? QCoreApplication::translate("Bridge", "'%1' is no device").arg(levels[1])
                   : QCoreApplication::translate("Bridge", "%1 is not writable on line %2")
                         .arg(name, line->config.name),
               payload);
        return;
    }
    QString why;
    const auto write = writeRequest(*target, payload, &why);
    if (!write) {
        refuse(errorTopic, why, payload);
        return;
    }
    LineWrite request = *write;
    // Travels with the write, so that a failure after queueing can still be answered on the right
    // topic.
    request.answerTopic = errorTopic;
    request.arrivedMs = steadyMs();
    // An empty text means the write was queued. The iterator's distance from the start is the line
    // index the queue expects.
    if (const QString notQueued = m_queue(int(line - m_lines.begin()), request);
        !notQueued.isEmpty()) {
        refuse(errorTopic, notQueued, payload);
    }
}

void PlainTopics::refuse(const QString& topic, const QString& why, const QByteArray& payload) {
    m_client.publish(topic, errorMessage(why, payload), false);
}

QList<std::pair<QString, QByteArray>> PlainTopics::farewell() const {
    QList<std::pair<QString, QByteArray>> farewell;
    for (const Line& line : m_lines) {
        farewell.append({lineTopic(line, QStringLiteral("status")),
                         (QStringLiteral("offline: ") +
                          QCoreApplication::translate("Bridge", "the bridge stopped"))
                             .toUtf8()});
    }
    // The bridge comes after its lines, on the same topic and with the same payload as the will,
    // since a clean disconnection does not trigger the will.
    farewell.append(
        {m_broker.prefix + QStringLiteral("/bridge/status"), QByteArrayLiteral("offline")});
    return farewell;
}
