// SPDX-License-Identifier: MIT
#include "bridge/sparkplug/EdgeNode.h"

#include "Version.h"
#include "bridge/SetRequest.h"
#include "bridge/sparkplug/PointMetrics.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>

namespace sparkplug {

namespace {

// Presents the configured lines as devices of a Sparkplug B edge node over an MQTT client of its
// own. A connection leads to birth, at once or when the primary host's STATE says online, and
// after that lineRead chooses between a device's birth, data and death. m_born gates everything
// lineRead sends, while each device's born flag and shown values decide what it still needs to
// send. Births, data and device deaths pass through publish, which numbers them; the node's own
// death does not. Commands come in through onMessage, are checked, and leave through the write
// queue, with their outcome noted in lineWritten.
const QString kNamespace = QStringLiteral("spBv1.0");
const QString kBdSeq = QStringLiteral("bdSeq");
const QString kVersionMetric = QStringLiteral("Bridge/Version");
const QString kOnlineMetric = QStringLiteral("Bridge/Lines online");
const QString kStatusMetric = QStringLiteral("Status");
constexpr quint64 kRebirthAlias = 1;
constexpr quint64 kVersionAlias = 2;
constexpr quint64 kOnlineAlias = 3;
// Aliases must be unique across the whole node, so the devices start above the node's own metrics.
constexpr quint64 kFirstDeviceAlias = 10;
// seq and bdSeq go round after 255.
constexpr quint64 kSequenceLength = 256;

quint64 nowMs() {
    return quint64(QDateTime::currentMSecsSinceEpoch());
}

// Stamps the metric with the present time; statusMetric replaces that with the time of the
// reading. An empty name is for metrics that a birth has already tied to their alias.
Metric metric(const QString& name, std::optional<quint64> alias, quint32 type,
              const QVariant& value) {
    Metric m;
    m.name = name;
    m.alias = alias;
    m.datatype = type;
    m.value = value;
    m.timestamp = nowMs();
    return m;
}

} // namespace

const QString EdgeNode::kRebirth = QStringLiteral("Node Control/Rebirth");

EdgeNode::EdgeNode(const BrokerConfig& broker, const SparkplugConfig& config,
                   const QList<LineConfig>& lines, QueueWrite queue)
    : m_config(config)
    , m_queue(std::move(queue)) {
    // Each line takes one alias for its status and then one per point, in order. With lines of 3
    // and 2 points, the first has status 10 and points 11 to 13, the second status 14 and points
    // 15 and 16. They are set once here, so every birth announces the same ones.
    quint64 alias = kFirstDeviceAlias;
    for (const LineConfig& line : lines) {
        Device device;
        device.config = line;
        device.statusAlias = alias++;
        device.firstAlias = alias;
        alias += quint64(line.points.size());
        device.shown.resize(size_t(line.points.size()));
        m_devices.push_back(std::move(device));
    }
    // A connection of its own, beside the plain topics' one: the broker tells clients apart
    // by their identifiers.
    BrokerConfig own = broker;
    own.clientId = broker.clientId + QStringLiteral("-sparkplug");
    // Commands to the node have no device level; those to devices are taken for any name and
    // matched to a line in onMessage.
    QStringList subscriptions{topic(QStringLiteral("NCMD")),
                              topic(QStringLiteral("DCMD"), QStringLiteral("+"))};
    if (!m_config.primaryHostId.isEmpty()) {
        subscriptions << kNamespace + QStringLiteral("/STATE/") + m_config.primaryHostId;
    }
    // The will given here is empty because the source set below supplies one for each connection.
    m_client = std::make_unique<MqttClient>(own, MqttClient::Will{}, subscriptions);
    // Each connection is a session of its own, with the next bdSeq in its will.
    m_client->setWillSource([this] {
        // Counts on without limit and wraps only the result: the 256th session has 255 and the
        // next has 0 again.
        const quint64 bdSeq = m_nextBdSeq.fetch_add(1) % kSequenceLength;
        // Kept so that the NBIRTH and a death sent by stop carry the same number as this session's
        // will; a host pairs birth and death by it.
        m_bdSeq = bdSeq;
        return MqttClient::Will{topic(QStringLiteral("NDEATH")), deathPayload(bdSeq), false};
    });
    connect(m_client.get(), &MqttClient::connected, this, &EdgeNode::onConnected);
    connect(m_client.get(), &MqttClient::disconnected, this,
            [this](const QString& why, int retryIn) {
                // From here lineRead only stores readings, until a new birth. The devices' own
                // flags are reset in onConnected.
                m_born = false;
                note(QCoreApplication::translate("Bridge", "%1; trying again in %2 s")
                         .arg(why)
                         .arg(retryIn));
            });
    connect(m_client.get(), &MqttClient::note, this, &EdgeNode::note);
    connect(m_client.get(), &MqttClient::failed, this, [this](const QString& why) {
        note(QCoreApplication::translate("Bridge", "the MQTT client cannot go on: %1").arg(why));
        emit failed(why);
    });
    connect(m_client.get(), &MqttClient::message, this,
            [this](const QString& topic, const QByteArray& payload, bool retained) {
                onMessage(topic, payload, retained);
                // Called once for every message handed over, after it has been dealt with, and
                // likewise for one that is too long.
                m_client->taken();
            });
    connect(m_client.get(), &MqttClient::tooLong, this, [this](const QString& topic, int length) {
        note(QCoreApplication::translate("Bridge", "%1: a message of %2 bytes is ignored (at "
                                                   "most %3)")
                 .arg(topic)
                 .arg(length)
                 .arg(MqttClient::kLongestPayload));
        m_client->taken();
    });
}

EdgeNode::~EdgeNode() = default;

bool EdgeNode::start(QString* why) {
    return m_client->start(why);
}

void EdgeNode::stop(int ms) {
    QList<std::pair<QString, QByteArray>> none;
    // Without an NBIRTH in this session there is nothing for an NDEATH to end.
    if (m_born && m_client->isConnected()) {
        // A clean disconnection sends no will: the node says so itself.
        m_client->publish(topic(QStringLiteral("NDEATH")), deathPayload(m_bdSeq), false);
    }
    m_client->stop(none, ms);
    m_born = false;
}

// Gives spBv1.0/<group>/<kind>/<node>, with /<device> added only when one is named.
QString EdgeNode::topic(const QString& kind, const QString& device) const {
    QString t = kNamespace + QLatin1Char('/') + m_config.groupId + QLatin1Char('/') + kind +
                QLatin1Char('/') + m_config.edgeNodeId;
    if (!device.isEmpty()) {
        t += QLatin1Char('/') + device;
    }
    return t;
}

// Carries bdSeq as its only metric and leaves seq unset, since the will is made before the session
// has any sequence.
QByteArray EdgeNode::deathPayload(quint64 bdSeq) const {
    Payload payload;
    payload.timestamp = nowMs();
    payload.metrics << metric(kBdSeq, std::nullopt, datatype::kUInt64, qulonglong(bdSeq));
    return encodePayload(payload);
}

void EdgeNode::note(const QString& text) const {
    std::fprintf(stderr, "%s\n",
                 QCoreApplication::translate("Bridge", "sparkplug %1/%2: %3")
                     .arg(m_config.groupId, m_config.edgeNodeId, text)
                     .toUtf8()
                     .constData());
}

// The one place where seq is given out, so messages must be published in the order they are meant
// to be read. The payload is a copy, so the stamps do not reach the caller's. After 255 comes 0.
bool EdgeNode::publish(const QString& kind, const QString& device, Payload payload) {
    payload.timestamp = nowMs();
    payload.seq = m_seq;
    m_seq = (m_seq + 1) % kSequenceLength;
    // Births, data and a device's death at QoS 0: a session that is lost is born again.
    return m_client->publish(topic(kind, device), encodePayload(payload), false, 0);
}

void EdgeNode::onConnected() {
    // Births hold for one session only, so a new connection starts with neither the node nor any
    // device born.
    m_born = false;
    for (Device& device : m_devices) {
        device.born = false;
    }
    note(QCoreApplication::translate("Bridge", "connected, bdSeq %1").arg(m_bdSeq.load()));
    if (m_config.primaryHostId.isEmpty()) {
        birth();
        return;
    }
    // The host's STATE comes again with the subscription: until it says online, nothing.
    m_hostOnline = false;
    note(QCoreApplication::translate("Bridge", "waiting for the primary host %1 to be online")
             .arg(m_config.primaryHostId));
}

quint64 EdgeNode::onlineLines() const {
    // A line that has not been read yet counts as not online.
    return quint64(std::count_if(m_devices.begin(), m_devices.end(),
                                 [](const Device& d) { return d.read && d.last.online; }));
}

// Starts the sequence afresh, so the NBIRTH has seq 0 and the first DBIRTH seq 1. A rebirth within
// a session comes here too and keeps the session's bdSeq.
void EdgeNode::birth() {
    m_seq = 0;
    // Set before the payload is built, so that nodeData later compares with exactly what this
    // NBIRTH said.
    m_shownOnline = onlineLines();
    Payload payload;
    payload.metrics << metric(kBdSeq, std::nullopt, datatype::kUInt64, qulonglong(m_bdSeq))
                    << metric(kRebirth, kRebirthAlias, datatype::kBoolean, false)
                    << metric(kVersionMetric, kVersionAlias, datatype::kString,
                              QString::fromLatin1(kVersion))
                    << metric(kOnlineMetric, kOnlineAlias, datatype::kUInt32,
                              qulonglong(m_shownOnline));
    m_born = publish(QStringLiteral("NBIRTH"), QString(), payload);
    if (!m_born) {
        return;
    }
    for (Device& device : m_devices) {
        device.born = false;
        // A line that is offline or not yet read gets no DBIRTH here; lineRead sends it with the
        // line's first online reading.
        if (device.read && device.last.online) {
            deviceBirth(device);
        }
    }
}

// Births carry the name together with the alias; data messages leave the name empty and rely on
// the alias alone.
Metric EdgeNode::statusMetric(const Device& device, bool named) const {
    Metric m = metric(named ? kStatusMetric : QString(), device.statusAlias, datatype::kText,
                      device.status);
    m.timestamp = readingTimeMs(device.last.ts);
    return m;
}

// Also records the result in shown, as every metric built here is meant to be sent or found
// unchanged. A caller that needs the earlier value must copy it first.
Metric EdgeNode::pointMetric(Device& device, qsizetype point, bool named) {
    const Point& p = device.config.points[point];
    const QByteArray& data = device.last.data.value(point);
    Metric m;
    if (named) {
        m.name = p.name;
    }
    m.alias = device.firstAlias + quint64(point);
    m.datatype = pointDatatype(p);
    m.timestamp = readingTimeMs(device.last.ts);
    // An offline line gives an invalid value for every point, whatever data the reading holds, and
    // the next line turns that into a null metric.
    m.value = device.last.online ? pointMetricValue(p, data.toStdString()) : QVariant();
    m.isNull = !m.value.isValid();
    device.shown[size_t(point)] = Shown{m.value, m.isNull};
    return m;
}

// Announces the status and all points, changed or not, and so sets the status and shown values
// that deviceData compares with afterwards.
void EdgeNode::deviceBirth(Device& device) {
    device.status = device.last.online ? QStringLiteral("online")
                                       : QStringLiteral("offline: ") + device.last.cause;
    Payload payload;
    payload.metrics << statusMetric(device, true);
    for (qsizetype i = 0; i < device.config.points.size(); ++i) {
        payload.metrics << pointMetric(device, i, true);
    }
    // If the client does not take the message, the device stays unborn and the next online reading
    // tries again.
    device.born = publish(QStringLiteral("DBIRTH"), device.config.name, payload);
}

// Sends only what differs from the last birth or data message, so the device must have been born
// in this session.
void EdgeNode::deviceData(Device& device) {
    Payload payload;
    const QString status = device.last.online ? QStringLiteral("online")
                                              : QStringLiteral("offline: ") + device.last.cause;
    if (status != device.status) {
        device.status = status;
        payload.metrics << statusMetric(device, false);
    }
    for (qsizetype i = 0; i < device.config.points.size(); ++i) {
        // A copy, not a reference: pointMetric overwrites this entry on the next line, and the
        // comparison would then find no change.
        const Shown before = device.shown[size_t(i)];
        const Metric m = pointMetric(device, i, false);
        // Null is compared on its own, so a point that goes from a value to null, or back, is
        // sent.
        if (m.isNull != before.isNull || !sameValue(m.value, before.value)) {
            payload.metrics << m;
        }
    }
    // With nothing changed no message goes out, and no sequence number is used.
    if (!payload.metrics.isEmpty()) {
        publish(QStringLiteral("DDATA"), device.config.name, payload);
    }
}

// Expects device.last to be the offline reading already; that is what makes deviceData send the
// cause and the nulls.
void EdgeNode::deviceDeath(Device& device) {
    // Why, and its points null, before the device goes: a host keeps the last values it had.
    deviceData(device);
    publish(QStringLiteral("DDEATH"), device.config.name, Payload());
    // Cleared last; the next online reading then leads to a full DBIRTH instead of data.
    device.born = false;
}

void EdgeNode::nodeData() {
    const quint64 online = onlineLines();
    if (online == m_shownOnline) {
        return;
    }
    m_shownOnline = online;
    Payload payload;
    payload.metrics << metric(QString(), kOnlineAlias, datatype::kUInt32, qulonglong(online));
    publish(QStringLiteral("NDATA"), QString(), payload);
}

void EdgeNode::lineRead(int line, const LineReading& reading) {
    Device& device = m_devices[size_t(line)];
    // Stored even when the node is not born, so that a later birth has the latest reading of each
    // line.
    device.last = reading;
    device.read = true;
    if (!m_born) {
        return;
    }
    // A line that is offline and not born matches none of the branches and sends nothing.
    if (reading.online && !device.born) {
        deviceBirth(device);
    } else if (!reading.online && device.born) {
        deviceDeath(device);
    } else if (device.born) {
        deviceData(device);
    }
    // Comes after the device's own message, so the count of online lines changes once its birth or
    // death has been sent.
    nodeData();
}

void EdgeNode::onMessage(const QString& topic, const QByteArray& payload, bool retained) {
    const QStringList levels = topic.split(QLatin1Char('/'));
    // Taken before the check for retained messages, because a retained STATE is a valid word of
    // the host, unlike a retained command. The topic has three levels: spBv1.0/STATE/<host>.
    if (levels.size() == 3 && levels[1] == QLatin1String("STATE")) {
        onHostState(payload);
        return;
    }
    // A node command has four levels and a device command five, the last being the line's name.
    if (levels.size() < 4) {
        return;
    }
    if (retained) {
        // A retained command would be carried out again at every connection.
        note(QCoreApplication::translate("Bridge", "%1: a retained command is not carried out")
                 .arg(topic));
        return;
    }
    const auto decoded = decodePayload(payload);
    if (!decoded) {
        note(QCoreApplication::translate("Bridge", "%1: not a Sparkplug B payload; ignored")
                 .arg(topic));
        return;
    }
    if (levels[2] == QLatin1String("NCMD")) {
        onNodeCommand(*decoded);
        return;
    }
    for (size_t i = 0; i < m_devices.size(); ++i) {
        if (levels.size() == 5 && m_devices[i].config.name == levels[4]) {
            onDeviceCommand(m_devices[i], int(i), *decoded);
            return;
        }
    }
    note(QCoreApplication::translate("Bridge", "%1: no line '%2'; ignored")
             .arg(topic, levels.value(4)));
}

void EdgeNode::onNodeCommand(const Payload& payload) {
    for (const Metric& m : payload.metrics) {
        // A host may name the metric or give only the alias from the NBIRTH; the alias counts only
        // when the name is empty.
        const bool rebirth = m.name == kRebirth || (m.name.isEmpty() && m.alias == kRebirthAlias);
        if (rebirth && m.datatype == datatype::kBoolean && m.value.toBool()) {
            note(QCoreApplication::translate("Bridge", "rebirth asked for"));
            // Before the first birth, for instance while waiting for the primary host, the request
            // is noted but must not start the session early.
            if (m_born) {
                birth();
            }
            continue;
        }
        if (rebirth) {
            note(QCoreApplication::translate("Bridge",
                                             "NCMD Node Control/Rebirth that is not a Boolean "
                                             "true; ignored"));
            continue;
        }
        note(QCoreApplication::translate("Bridge", "NCMD of the unknown metric '%1'; ignored")
                 .arg(m.name.isEmpty() ? QStringLiteral("alias %1").arg(m.alias.value_or(0))
                                       : m.name));
    }
}

// Each metric is a write of its own: one that is refused does not hold back the others in the same
// payload.
void EdgeNode::onDeviceCommand(Device& device, int line, const Payload& payload) {
    for (const Metric& m : payload.metrics) {
        QString name = m.name;
        // Turns an alias into a point's name. With firstAlias 11 and 3 points, 11 to 13 are
        // accepted; 10, the status, leaves the name empty and is refused below. Checking the lower
        // bound first keeps the unsigned subtraction from wrapping.
        if (name.isEmpty() && m.alias && *m.alias >= device.firstAlias &&
            *m.alias < device.firstAlias + quint64(device.config.points.size())) {
            name = device.config.points[qsizetype(*m.alias - device.firstAlias)].name;
        }
        const auto refuse = [&](const QString& why) {
            note(QCoreApplication::translate("Bridge", "DCMD %1 %2: refused: %3")
                     .arg(device.config.name,
                          name.isEmpty() ? QStringLiteral("alias %1").arg(m.alias.value_or(0))
                                         : name,
                          why));
        };
        const auto& writables = device.config.writables;
        const auto target = std::find_if(writables.begin(), writables.end(),
                                         [&](const Writable& w) { return w.name == name; });
        if (name.isEmpty() || target == writables.end()) {
            refuse(QCoreApplication::translate("Bridge", "not writable on line %1")
                       .arg(device.config.name));
            continue;
        }
        QString why;
        const auto value = commandedValue(*target, m, &why);
        if (!value) {
            refuse(why);
            continue;
        }
        // From here a command follows the same path as a plain set message: writeRequest has the
        // last word on the value.
        auto write = writeRequest(*target, *value, &why);
        if (!write) {
            refuse(why);
            continue;
        }
        // Nothing is published on this topic; it marks the write as a command of this node, which
        // isCommand looks for.
        write->answerTopic = topic(QStringLiteral("DCMD"), device.config.name);
        write->arrivedMs = steadyMs();
        // An empty text means the write is queued, not that it is done; the outcome arrives later
        // through lineWritten.
        why = m_queue(line, *write);
        if (!why.isEmpty()) {
            refuse(why);
        }
    }
}

bool EdgeNode::isCommand(const LineWrite& write) const {
    // The closing slash makes the node's name match as a whole: without it, node a would also
    // claim the writes of node ab.
    return write.answerTopic.startsWith(topic(QStringLiteral("DCMD")) + QLatin1Char('/'));
}

// Only notes the outcome. Values reach the host through births and readings, never from here.
void EdgeNode::lineWritten(int line, const LineWrite& write, const QString& failure) {
    const QString& name = m_devices[size_t(line)].config.name;
    if (failure.isEmpty()) {
        note(QCoreApplication::translate("Bridge", "DCMD %1 %2: written %3")
                 .arg(name, write.target.name, QString::fromUtf8(write.payload)));
    } else {
        note(QCoreApplication::translate("Bridge", "DCMD %1 %2: not carried out: %3")
                 .arg(name, write.target.name, failure));
    }
}

void EdgeNode::onHostState(const QByteArray& payload) {
    const QByteArray plain = payload.trimmed();
    // A bare word is not valid JSON and gives an empty document, so the lookup below is harmless
    // and the plain words are tested first.
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    const QJsonValue word = document.object().value(QLatin1String("online"));
    bool online = false;
    qint64 since = -1;
    if (plain == "ONLINE" || plain == "OFFLINE") {
        // The older hosts' word: a bare ONLINE or OFFLINE, without a time.
        online = plain == "ONLINE";
    } else if (document.isObject() && word.isBool()) {
        online = word.toBool();
        // Without a numeric timestamp this stays -1, and the check for an older word is then
        // skipped.
        since = qint64(document.object().value(QLatin1String("timestamp")).toDouble(-1));
    } else {
        // Garbage on the host's topic says nothing about the host.
        note(QCoreApplication::translate("Bridge", "STATE of %1 ignored: neither ONLINE, OFFLINE "
                                                   "nor a JSON object with a boolean online")
                 .arg(m_config.primaryHostId));
        return;
    }
    // An equal time passes. After a word stamped 2000, one stamped 1000 is dropped, while the same
    // 2000 seen again after a reconnection is taken.
    if (since >= 0 && since < m_hostSince) {
        // An older word of the host than the one already taken.
        return;
    }
    m_hostSince = since;
    // A repeated word changes nothing, so a host that says online again does not cause another
    // birth.
    if (online == m_hostOnline) {
        return;
    }
    m_hostOnline = online;
    note(online ? QCoreApplication::translate("Bridge", "the primary host %1 is online")
                      .arg(m_config.primaryHostId)
                : QCoreApplication::translate("Bridge", "the primary host %1 went offline")
                      .arg(m_config.primaryHostId));
    if (online && !m_born && m_client->isConnected()) {
        birth();
    } else if (!online && m_born) {
        // The session ends with its NDEATH; the next, with the next bdSeq, waits for the host
        // to be back.
        m_born = false;
        m_client->reconnect(true);
    }
}

} // namespace sparkplug
