// SPDX-License-Identifier: MIT
// lampbench-bridge's Home Assistant discovery: the real program, Debian's mosquitto started by
// the test and a virtual controller on a pty; the messages checked against the options Home
// Assistant documents for each kind of entity.

#include "simulator/VirtualController.h"
#include "tests/support/BridgeConfigText.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/MqttProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr std::size_t kY0 = 0xA0;
constexpr std::size_t kD102 = 0x10CC;

const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);

// X0-X7 and M8-M15 read, Y0-Y7 read and written, D100 read, D102 read and written, D104 a
// float written but not read.
const QString kLine = QStringLiteral("read=X0 M8 Y0 D100 D102\nwrite=Y0 D102 D104:float");

// The options each kind of entity takes, as Home Assistant's MQTT pages list them (those the
// bridge may use): anything else is a fault of ours.
QSet<QString> optionsOf(const QString& component) {
    QSet<QString> options{"name",         "unique_id",         "device",         "origin",
                          "availability", "availability_mode", "value_template", "state_topic"};
    if (component == u"binary_sensor") {
        options += {"payload_on", "payload_off"};
    } else if (component == u"switch") {
        options +=
            {"command_topic", "payload_on", "payload_off", "state_on", "state_off", "retain"};
    } else if (component == u"number") {
        options += {"command_topic", "command_template", "min", "max", "step", "mode", "retain"};
    }
    return options;
}

QString configTopic(const QString& component, const QString& device) {
    return QStringLiteral("homeassistant/%1/lampbench-plant-hall-%2/config")
        .arg(component, device.toLower());
}

} // namespace

class tst_bridge_discovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesABadKey_data();
    void refusesABadKey();
    void announcesEachDevice_data();
    void announcesEachDevice();
    void announcesBeforeTheStates();
    void commandsReachTheController_data();
    void commandsReachTheController();
    void announcesAgainAfterTheBroker();

private:
    std::optional<QJsonObject> config(const QString& component, const QString& device);

    QTemporaryDir m_dir;
    simulator::VirtualController m_plc;
    std::unique_ptr<Broker> m_broker;
    std::unique_ptr<MqttProbe> m_early; // there before the bridge
    std::unique_ptr<BridgeRun> m_bridge;
};

void tst_bridge_discovery::initTestCase() {
    if (!Broker::isInstalled()) {
        QFAIL("mosquitto is not installed (apt install mosquitto mosquitto-clients)");
    }
    m_broker = std::make_unique<Broker>();
    QVERIFY2(m_broker->isListening(), qPrintable(m_broker->error()));
    m_early = std::make_unique<MqttProbe>(m_broker->port());
    QVERIFY(m_early->waitConnected());
    const std::string device = placeAt(m_dir, m_plc);
    m_bridge = std::make_unique<BridgeRun>(
        kBridge, brokerSection(m_broker->port(), "discovery=homeassistant") +
                     lineSection("hall", QString::fromStdString(device), kLine));
    QVERIFY(m_early->waitFor("plant/hall/status", startsWith("online")));
}

void tst_bridge_discovery::refusesABadKey_data() {
    QTest::addColumn<QString>("broker");
    QTest::addColumn<QString>("named");
    QTest::newRow("another discovery") << "discovery=openhab"
                                       << "[broker] discovery: 'openhab' is not homeassistant";
    QTest::newRow("a prefix without discovery")
        << "discovery_prefix=ha"
        << "[broker] discovery_prefix: given, but there is no";
    QTest::newRow("a prefix with a wildcard")
        << "discovery=homeassistant\ndiscovery_prefix=ha/#"
        << "[broker] discovery_prefix: 'ha/#' is not topic levels";
}

void tst_bridge_discovery::refusesABadKey() {
    QFETCH(QString, broker);
    QFETCH(QString, named);
    BridgeRun run(kBridge, brokerSection(1, broker) + lineSection("l", "/dev/null", "read=Y0"));
    QCOMPARE(run.exitStatus(), 2);
    const QStringList lines = run.stop().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("lampbench-bridge: ") + run.path()),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(named), qPrintable(lines[0]));
}

// The retained configuration, as a client that comes later gets it.
std::optional<QJsonObject> tst_bridge_discovery::config(const QString& component,
                                                        const QString& device) {
    MqttProbe late(m_broker->port());
    if (!late.waitConnected()) {
        return std::nullopt;
    }
    const auto message = late.waitFor(configTopic(component, device), {}, 15000);
    if (!message || !message->retained) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message->payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

void tst_bridge_discovery::announcesEachDevice_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("read");    // has a state topic
    QTest::addColumn<bool>("written"); // has a command topic
    QTest::newRow("an input") << "X3"
                              << "binary_sensor" << true << false;
    QTest::newRow("a relay read alone") << "M9"
                                        << "binary_sensor" << true << false;
    QTest::newRow("an output written") << "Y3"
                                       << "switch" << true << true;
    QTest::newRow("a word read") << "D100"
                                 << "sensor" << true << false;
    QTest::newRow("a word written") << "D102"
                                    << "number" << true << true;
    QTest::newRow("a float written, not read") << "D104"
                                               << "number" << false << true;
}

void tst_bridge_discovery::announcesEachDevice() {
    QFETCH(QString, device);
    QFETCH(QString, component);
    QFETCH(bool, read);
    QFETCH(bool, written);

    const auto found = config(component, device);
    QVERIFY2(found, "no retained JSON configuration");
    const QJsonObject c = *found;
    for (const QString& key : c.keys()) {
        QVERIFY2(optionsOf(component).contains(key), qPrintable(key));
    }
    QCOMPARE(c.value("name").toString(), device);
    const QString id = "lampbench-plant-hall-" + device.toLower();
    QCOMPARE(c.value("unique_id").toString(), id);
    QCOMPARE(configTopic(component, device).section('/', 2, 2), id);

    // One device for the line's entities.
    const QJsonObject group = c.value("device").toObject();
    QCOMPARE(group.value("identifiers").toArray(), QJsonArray{"lampbench-plant-hall"});
    QCOMPARE(group.value("name").toString(), QStringLiteral("hall"));
    QVERIFY(!c.value("origin").toObject().value("name").toString().isEmpty());

    // Available while both the bridge and the line are; the topics carry what it takes.
    QCOMPARE(c.value("availability_mode").toString(), QStringLiteral("all"));
    const QJsonArray availability = c.value("availability").toArray();
    QCOMPARE(availability.size(), 2);
    QCOMPARE(availability[0].toObject().value("topic").toString(),
             QStringLiteral("plant/bridge/status"));
    QVERIFY(availability[0].toObject().value("value_template").isUndefined());
    QVERIFY(m_early->waitFor("plant/bridge/status", startsWith("online")));
    QCOMPARE(availability[1].toObject().value("topic").toString(),
             QStringLiteral("plant/hall/status"));
    QCOMPARE(availability[1].toObject().value("value_template").toString(),
             QStringLiteral("{{ 'online' if value == 'online' else 'offline' }}"));

    const QString state = c.value("state_topic").toString();
    QCOMPARE(!state.isEmpty(), read);
    if (read) {
        QCOMPARE(state, "plant/hall/" + device);
        const auto message = m_early->waitFor(state);
        QVERIFY(message);
        QVERIFY(QJsonDocument::fromJson(message->payload).object().contains("value"));
        QVERIFY(c.value("value_template").toString().contains("value_json.value"));
    }
    const QString command = c.value("command_topic").toString();
    QCOMPARE(!command.isEmpty(), written);
    if (written) {
        QCOMPARE(command, "plant/hall/" + device + "/set");
        QCOMPARE(c.value("retain").toBool(true), false);
    }

    if (component == u"binary_sensor" || component == u"switch") {
        QCOMPARE(c.value("payload_on").toString(), QStringLiteral("ON"));
        QCOMPARE(c.value("payload_off").toString(), QStringLiteral("OFF"));
        QCOMPARE(c.value("value_template").toString(),
                 QStringLiteral("{{ 'None' if value_json.value is none else ('ON' if "
                                "value_json.value else 'OFF') }}"));
    }
    if (component == u"switch") {
        QCOMPARE(c.value("state_on").toString(), QStringLiteral("ON"));
        QCOMPARE(c.value("state_off").toString(), QStringLiteral("OFF"));
    }
    if (component == u"sensor") {
        QCOMPARE(c.value("value_template").toString(), QStringLiteral("{{ value_json.value }}"));
    }
    if (component == u"number") {
        // Home Assistant's own range is 1 to 100: the type's is given.
        QVERIFY(c.value("min").isDouble() && c.value("max").isDouble());
        QVERIFY(c.value("min").toDouble() < -30000 && c.value("max").toDouble() > 30000);
        QVERIFY(c.value("step").toDouble() > 0);
        QCOMPARE(c.value("mode").toString(), QStringLiteral("box"));
        QCOMPARE(c.value("command_template").toString(), QStringLiteral("{\"value\":{{ value }}}"));
    }
}

void tst_bridge_discovery::announcesBeforeTheStates() {
    // The client that was there first saw every configuration before the line's first state.
    QVERIFY(m_early->waitFor("plant/hall/status"));
    const qsizetype firstState = m_early->firstOn("plant/hall/status");
    for (const auto& [component, device] :
         QList<std::pair<QString, QString>>{{"binary_sensor", "X0"},
                                            {"binary_sensor", "M15"},
                                            {"switch", "Y7"},
                                            {"sensor", "D100"},
                                            {"number", "D102"},
                                            {"number", "D104"}}) {
        const qsizetype at = m_early->firstOn(configTopic(component, device));
        QVERIFY2(at >= 0 && at < firstState, qPrintable(device));
    }
    QVERIFY2(m_early->firstOn("plant/bridge/status") >
                 m_early->firstOn(configTopic("number", "D104")),
             "the bridge said it was online before it announced its entities");
    // One entity a device: a written word is a number, not a sensor as well.
    QCOMPARE(m_early->firstOn(configTopic("sensor", "D102")), -1);
    QCOMPARE(m_early->firstOn(configTopic("binary_sensor", "Y3")), -1);
}

void tst_bridge_discovery::commandsReachTheController_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("payload"); // as Home Assistant sends it
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("switch on") << "switch"
                               << "Y3" << QByteArray("ON") << int(kY0) << "00"
                               << "08";
    QTest::newRow("switch off") << "switch"
                                << "Y3" << QByteArray("OFF") << int(kY0) << "FF"
                                << "F7";
    QTest::newRow("number") << "number"
                            << "D102" << QByteArray("{\"value\":1234}") << int(kD102) << "0000"
                            << "D204";
    QTest::newRow("number as a float")
        << "number"
        << "D102" << QByteArray("{\"value\":-2.0}") << int(kD102) << "0000"
        << "FEFF";
}

void tst_bridge_discovery::commandsReachTheController() {
    QFETCH(QString, component);
    QFETCH(QString, device);
    QFETCH(QByteArray, payload);
    QFETCH(int, address);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const auto c = config(component, device);
    QVERIFY(c);
    m_plc.poke(false, std::size_t(address), before.toStdString());
    const QString state = c->value("state_topic").toString();
    QVERIFY(m_early->waitFor(state, {}, 15000, m_early->mark()));
    QVERIFY(m_early->publish(c->value("command_topic").toString(), payload));
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(m_plc.peek(false, std::size_t(address),
                                                                std::size_t(after.size() / 2))),
                              after, 15000);
    QVERIFY(m_early->messagesOn(state + "/error").isEmpty());
}

void tst_bridge_discovery::announcesAgainAfterTheBroker() {
    // A broker without persistence forgets what was retained: the bridge announces again.
    m_broker->stop();
    QVERIFY(m_broker->start());
    // The bridge says it is online after its announcements: then the broker holds them.
    MqttProbe watching(m_broker->port());
    QVERIFY(watching.waitConnected());
    QVERIFY(watching.waitFor("plant/bridge/status", startsWith("online")));
    const auto c = config("switch", "Y0");
    QVERIFY2(c, "no configuration after the broker came back");
    QCOMPARE(c->value("command_topic").toString(), QStringLiteral("plant/hall/Y0/set"));
}

QTEST_GUILESS_MAIN(tst_bridge_discovery)
#include "tst_bridge_discovery.moc"
