// SPDX-License-Identifier: MIT
#include "bridge/Bridge.h"

#include "bridge/discovery/Discovery.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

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
    m_client = std::make_unique<MqttClient>(m_config.broker, PlainTopics::will(m_config.broker),
                                            PlainTopics::subscriptions(m_config.broker));
    m_topics = std::make_unique<PlainTopics>(m_config.broker, m_config.lines, *m_client,
                                             [this](int line, const LineWrite& write) {
                                                 return queueWrite(*m_lines[size_t(line)], write);
                                             });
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
                m_topics->message(topic, payload, retained);
                m_client->taken();
            });
    connect(m_client.get(), &MqttClient::tooLong, this,
            [this](const QString& topic, int length, bool retained) {
                m_topics->tooLong(topic, length, retained);
                m_client->taken();
            });
    m_republish.setInterval(m_config.broker.republishSeconds * 1000);
    connect(&m_republish, &QTimer::timeout, this, [this] { m_topics->republish(); });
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
        line->poller = new LinePoller(config);
        line->poller->moveToThread(&line->thread);
        Line* at = line.get();
        connect(&line->thread, &QThread::started, line->poller, &LinePoller::start);
        connect(&line->thread, &QThread::finished, line->poller, &QObject::deleteLater);
        const int index = int(m_lines.size());
        connect(line->poller, &LinePoller::read, this, [this, index](const LineReading& reading) {
            m_topics->lineRead(index, reading);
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
    m_client->stop(m_topics->farewell(), 2000);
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
    if (!m_client->isAlive(kStalledMs) || (m_sparkplug && !m_sparkplug->isAlive(kStalledMs)) ||
        (m_rtu && !m_rtu->isAlive(kStalledMs))) {
        return false;
    }
    return std::all_of(m_lines.begin(), m_lines.end(), [](const auto& line) {
        return line->thread.isRunning() && line->poller->isAlive(kStalledMs);
    });
}

void Bridge::onDisconnected(const QString& why, int retryIn) {
    m_topics->disconnected();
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
    const MqttClient::Batch batch(*m_client);
    if (m_config.broker.discovery) {
        // Before the states, so that Home Assistant has the entities when they come.
        for (const LineConfig& line : m_config.lines) {
            for (const DiscoveryMessage& message : discoveryMessages(m_config.broker, line)) {
                m_client->publish(message.topic, message.payload, true);
            }
        }
    }
    m_topics->connected();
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
        m_topics->refuse(write.answerTopic, failure, write.payload);
    }
}
