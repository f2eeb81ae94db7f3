// SPDX-License-Identifier: MIT
#include "bridge/Bridge.h"

#include "bridge/SetRequest.h"
#include "bridge/discovery/Discovery.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

const QString kOnline = QStringLiteral("online");
const QByteArray kNull = QByteArrayLiteral("null");
// How late a thread may be before the watchdog is no longer fed: longer than the slowest
// exchange (a device server's connection and a read's time-out), beyond a line's period.
constexpr qint64 kStalledMs = 30000;

void log(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

Bridge::Bridge(const BridgeConfig& config)
    : m_config(config) {
    qRegisterMetaType<LineReading>();
    qRegisterMetaType<LineWrite>();
    const QString prefix = m_config.broker.prefix;
    m_client = std::make_unique<MqttClient>(
        m_config.broker,
        MqttClient::Will{prefix + QStringLiteral("/bridge/status"), QByteArrayLiteral("offline")},
        QStringList{prefix + QStringLiteral("/+/+/set")});
    connect(m_client.get(), &MqttClient::connected, this, &Bridge::onConnected);
    connect(m_client.get(), &MqttClient::disconnected, this, &Bridge::onDisconnected);
    connect(m_client.get(), &MqttClient::note, this, [this](const QString& text) {
        log(QCoreApplication::translate("Bridge", "broker %1:%2: %3")
                .arg(m_config.broker.host)
                .arg(m_config.broker.port)
                .arg(text));
    });
    connect(m_client.get(), &MqttClient::failed, this, [this](const QString& why) {
        log(QCoreApplication::translate("Bridge", "broker %1:%2: the MQTT client cannot go on: %3")
                .arg(m_config.broker.host)
                .arg(m_config.broker.port)
                .arg(why));
        emit failed(why);
    });
    connect(m_client.get(), &MqttClient::message, this,
            [this](const QString& topic, const QByteArray& payload, bool retained) {
                onMessage(topic, payload, retained);
                m_client->taken();
            });
    connect(m_client.get(), &MqttClient::tooLong, this,
            [this](const QString& topic, int length, bool retained) {
                onTooLong(topic, length, retained);
                m_client->taken();
            });
    m_republish.setInterval(m_config.broker.republishSeconds * 1000);
    connect(&m_republish, &QTimer::timeout, this, [this] {
        for (auto& line : m_lines) {
            publishLine(*line, true);
        }
    });
}

Bridge::~Bridge() {
    stop();
}

bool Bridge::start(QString* why) {
    if (!m_client->start(why)) {
        return false;
    }
    if (m_config.sparkplug.enabled) {
        m_sparkplug = std::make_unique<sparkplug::EdgeNode>(
            m_config.broker, m_config.sparkplug, m_config.lines,
            [this](int line, const LineWrite& write) {
                return queueWrite(*m_lines[size_t(line)], write);
            });
        connect(m_sparkplug.get(), &sparkplug::EdgeNode::failed, this, &Bridge::failed);
        if (!m_sparkplug->start(why)) {
            return false;
        }
    }
    if (m_config.modbus.enabled) {
        m_gateway = std::make_unique<ModbusGateway>();
        if (m_config.modbus.tcp) {
            m_modbus = std::make_unique<ModbusServer>(m_config.modbus, *m_gateway);
        }
    }
    for (const LineConfig& config : m_config.lines) {
        auto line = std::make_unique<Line>();
        line->config = config;
        line->shown.resize(config.points.size());
        line->shownError.resize(config.points.size());
        line->nullSince.resize(config.points.size());
        line->poller = new LinePoller(config);
        line->poller->moveToThread(&line->thread);
        Line* at = line.get();
        connect(&line->thread, &QThread::started, line->poller, &LinePoller::start);
        connect(&line->thread, &QThread::finished, line->poller, &QObject::deleteLater);
        const int index = int(m_lines.size());
        connect(line->poller, &LinePoller::read, this,
                [this, at, index](const LineReading& reading) {
                    onRead(*at, reading);
                    if (m_sparkplug) {
                        m_sparkplug->lineRead(index, reading);
                    }
                });
        connect(line->poller, &LinePoller::written, this,
                [this, at](const LineWrite& write, const QString& failure) {
                    onWritten(*at, write, failure);
                });
        if (m_gateway && config.unit != 0) {
            m_gateway->addLine(config, line->poller);
        }
        line->thread.start();
        m_lines.push_back(std::move(line));
    }
    m_republish.start();
    if (m_gateway && !m_config.modbus.serial.isEmpty()) {
        m_rtu = std::make_unique<ModbusRtuServer>(m_config.modbus, *m_gateway,
                                                  [](const QString& text) { log(text); });
        m_rtu->start();
    }
    return !m_modbus || m_modbus->start(why);
}

void Bridge::stop() {
    if (m_lines.empty()) {
        return;
    }
    m_republish.stop();
    if (m_gateway) {
        // Before the lines: a request that waits for one is answered as it goes.
        m_gateway->stop();
        if (m_modbus) {
            m_modbus->stop();
        }
        if (m_rtu) {
            m_rtu->stop();
        }
    }
    QList<std::pair<QString, QByteArray>> farewell;
    for (const auto& line : m_lines) {
        farewell.append({lineTopic(*line, QStringLiteral("status")),
                         (QStringLiteral("offline: ") +
                          QCoreApplication::translate("Bridge", "the bridge stopped"))
                             .toUtf8()});
    }
    farewell.append(
        {m_config.broker.prefix + QStringLiteral("/bridge/status"), QByteArrayLiteral("offline")});
    m_client->stop(farewell, 2000);
    if (m_sparkplug) {
        m_sparkplug->stop(2000);
    }
    for (const auto& line : m_lines) {
        line->poller->requestStop();
        QMetaObject::invokeMethod(line->poller, &LinePoller::stop, Qt::QueuedConnection);
    }
    for (const auto& line : m_lines) {
        line->thread.wait();
    }
    m_lines.clear();
}

bool Bridge::isAlive() const {
    if (!m_client->isAlive(kStalledMs) || (m_sparkplug && !m_sparkplug->isAlive(kStalledMs))) {
        return false;
    }
    return std::all_of(m_lines.begin(), m_lines.end(), [](const auto& line) {
        return line->thread.isRunning() && line->poller->isAlive(kStalledMs);
    });
}

QString Bridge::lineTopic(const Line& line, const QString& rest) const {
    return m_config.broker.prefix + QLatin1Char('/') + line.config.name + QLatin1Char('/') + rest;
}

QString Bridge::statusOf(const LineReading& reading) {
    return reading.online ? kOnline : QStringLiteral("offline: ") + reading.cause;
}

void Bridge::onDisconnected(const QString& why, int retryIn) {
    if (m_wasConnected && m_awaySince.isEmpty()) {
        m_awaySince = messageTime();
    }
    log(QCoreApplication::translate("Bridge", "broker %1:%2: %3; trying again in %4 s")
            .arg(m_config.broker.host)
            .arg(m_config.broker.port)
            .arg(why)
            .arg(retryIn));
}

void Bridge::onConnected(bool mqtt5) {
    log(QCoreApplication::translate("Bridge", "broker %1:%2: connected%3")
            .arg(m_config.broker.host)
            .arg(m_config.broker.port)
            .arg(mqtt5 ? QStringLiteral(" (MQTT 5)") : QStringLiteral(" (MQTT 3.1.1)")));
    const QString prefix = m_config.broker.prefix;
    if (m_config.broker.discovery) {
        // Before the states, so that Home Assistant has the entities when they come.
        for (const LineConfig& line : m_config.lines) {
            for (const DiscoveryMessage& message : discoveryMessages(m_config.broker, line)) {
                m_client->publish(message.topic, message.payload, true);
            }
        }
    }
    m_client->publish(prefix + QStringLiteral("/bridge/status"), kOnline.toUtf8(), true);
    if (!m_awaySince.isEmpty()) {
        // A write published in between went to no one: the session is a clean one, as a
        // write carried out minutes after it was meant would be worse than none.
        QJsonObject notice;
        const QString back = messageTime();
        notice.insert(QLatin1String("error"),
                      QCoreApplication::translate(
                          "Bridge", "writes published from %1 to %2 were not received: the "
                                    "bridge was away from the broker")
                          .arg(m_awaySince, back));
        notice.insert(QLatin1String("from"), m_awaySince);
        notice.insert(QLatin1String("to"), back);
        notice.insert(QLatin1String("ts"), back);
        m_client->publish(prefix + QStringLiteral("/bridge/error"),
                          QJsonDocument(notice).toJson(QJsonDocument::Compact), false);
        m_awaySince.clear();
    }
    m_wasConnected = true;
    for (auto& line : m_lines) {
        publishLine(*line, true);
    }
}

void Bridge::publishLine(Line& line, bool all) {
    if (!line.read) {
        return;
    }
    const QString status = statusOf(line.last);
    if (all || status != line.status) {
        if (status != line.status) {
            log(QCoreApplication::translate("Bridge", "line %1: %2").arg(line.config.name, status));
        }
        line.status = status;
        m_client->publish(lineTopic(line, QStringLiteral("status")), status.toUtf8(), true);
    }
    if (all) {
        m_client->publish(lineTopic(line, QStringLiteral("stats")), line.last.stats, true);
    }
    for (qsizetype i = 0; i < line.config.points.size(); ++i) {
        const Point& point = line.config.points[i];
        const QByteArray& data = line.last.data[i];
        // Not read this round: no value, rather than the last one standing as if fresh.
        const bool fresh = !data.isEmpty();
        const QByteArray value = fresh ? pointValue(point, data.toStdString()) : kNull;
        if (!fresh && line.shown[i] != kNull) {
            line.nullSince[i] = line.last.ts;
        }
        if (!value.isEmpty() && (all || value != line.shown[i])) {
            line.shown[i] = value;
            m_client->publish(lineTopic(line, point.name),
                              pointMessage(point, value, fresh ? line.last.ts : line.nullSince[i]),
                              true);
        }
        const QString& error = line.last.pointErrors[i];
        if (error != line.shownError[i]) {
            line.shownError[i] = error;
            if (!error.isEmpty()) {
                m_client->publish(lineTopic(line, point.name + QStringLiteral("/error")),
                                  errorMessage(error, QByteArray()), false);
            }
        }
    }
}

void Bridge::onRead(Line& line, const LineReading& reading) {
    // Back after a failure: every value again, fresh.
    const bool back = reading.online && line.read && !line.last.online;
    line.last = reading;
    line.read = true;
    publishLine(line, back);
}

void Bridge::onTooLong(const QString& topic, int length, bool retained) {
    if (retained) {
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

void Bridge::onMessage(const QString& topic, const QByteArray& payload, bool retained) {
    const QString errorTopic = topic.chopped(3) + QStringLiteral("error");
    const QStringList levels = topic.mid(m_config.broker.prefix.size() + 1).split(QLatin1Char('/'));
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
                                   [&](const auto& l) { return l->config.name == levels[0]; });
    if (line == m_lines.end()) {
        refuse(errorTopic, QCoreApplication::translate("Bridge", "no line '%1'").arg(levels[0]),
               payload);
        return;
    }
    const QString name = pointName(levels[1]);
    const auto& writables = (*line)->config.writables;
    const auto target = std::find_if(writables.begin(), writables.end(),
                                     [&](const Writable& w) { return w.name == name; });
    if (name.isEmpty() || target == writables.end()) {
        refuse(errorTopic,
               name.isEmpty()
                   ? QCoreApplication::translate("Bridge", "'%1' is no device").arg(levels[1])
                   : QCoreApplication::translate("Bridge", "%1 is not writable on line %2")
                         .arg(name, (*line)->config.name),
               payload);
        return;
    }
    QString why;
    const auto write = writeRequest(*target, payload, &why);
    if (!write) {
        refuse(errorTopic, why, payload);
        return;
    }
    const qint64 arrived = steadyMs();
    if (const QString down = (*line)->poller->notNow(arrived); !down.isEmpty()) {
        // Answered now: queued, it would wait for the round's read that checks whether the
        // line is back, a read's whole time-out.
        refuse(errorTopic, down, payload);
        return;
    }
    if ((*line)->waitingWrites >= kMostWaitingWrites) {
        refuse(errorTopic,
               QCoreApplication::translate("Bridge", "%1 writes already wait on line %2")
                   .arg(kMostWaitingWrites)
                   .arg((*line)->config.name),
               payload);
        return;
    }
    ++(*line)->waitingWrites;
    LineWrite request = *write;
    request.answerTopic = errorTopic;
    request.arrivedMs = arrived;
    QMetaObject::invokeMethod((*line)->poller,
                              [poller = (*line)->poller, request] { poller->write(request); },
                              Qt::QueuedConnection);
}

QString Bridge::queueWrite(Line& line, const LineWrite& write) {
    if (const QString down = line.poller->notNow(write.arrivedMs); !down.isEmpty()) {
        // Answered now, as a write on the plain topics.
        return down;
    }
    if (line.waitingWrites >= kMostWaitingWrites) {
        return QCoreApplication::translate("Bridge", "%1 writes already wait on line %2")
            .arg(kMostWaitingWrites)
            .arg(line.config.name);
    }
    ++line.waitingWrites;
    QMetaObject::invokeMethod(
        line.poller, [poller = line.poller, write] { poller->write(write); }, Qt::QueuedConnection);
    return QString();
}

void Bridge::onWritten(Line& line, const LineWrite& write, const QString& failure) {
    --line.waitingWrites;
    if (m_sparkplug && m_sparkplug->isCommand(write)) {
        const auto at = std::find_if(m_lines.begin(), m_lines.end(),
                                     [&](const auto& l) { return l.get() == &line; });
        m_sparkplug->lineWritten(int(at - m_lines.begin()), write, failure);
        return;
    }
    if (!failure.isEmpty()) {
        refuse(write.answerTopic, failure, write.payload);
    }
}

void Bridge::refuse(const QString& topic, const QString& why, const QByteArray& payload) {
    m_client->publish(topic, errorMessage(why, payload), false);
}
