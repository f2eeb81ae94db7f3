// SPDX-License-Identifier: MIT
// lampbench-bridge and its broker: whatever ends a connection, it says why and connects
// again; retained writes; MQTT 3.1.1 brokers; writes published while it was away; the
// service manager's watchdog. Debian's mosquitto started by the test, servers that play a
// broker badly, and virtual controllers on ptys.

#include "simulator/VirtualController.h"
#include "tests/support/BridgeConfigText.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/FakeBroker.h"
#include "tests/support/MqttProbe.h"
#include "tests/support/PtyPair.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::size_t kY0 = 0xA0;
constexpr std::size_t kD100 = 0x10C8;

const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);

// The messages a datagram socket at `path` was sent, as systemd's notification socket
// takes them.
class NotifySocket {
public:
    explicit NotifySocket(const QString& path) {
        m_socket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        std::memcpy(address.sun_path, name.constData(),
                    std::min<std::size_t>(name.size(), sizeof(address.sun_path) - 1));
        bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    ~NotifySocket() { close(m_socket); }

    QStringList take() {
        char buffer[512];
        ssize_t got;
        while ((got = recv(m_socket, buffer, sizeof(buffer), 0)) > 0) {
            m_messages << QString::fromUtf8(buffer, int(got));
        }
        return m_messages;
    }

private:
    int m_socket = -1;
    QStringList m_messages;
};

// The waits the bridge said it would make before each next try, in order.
QList<int> retryWaits(const QString& said) {
    static const QRegularExpression wait(QStringLiteral("trying again in (\\d+) s"));
    QList<int> waits;
    for (auto match = wait.globalMatch(said); match.hasNext();) {
        waits << match.next().captured(1).toInt();
    }
    return waits;
}

} // namespace

class tst_bridge_broker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reconnectsAfterTls_data();
    void reconnectsAfterTls();
    void reconnectsAfterAnAbsence_data();
    void reconnectsAfterAnAbsence();
    void givesUpAConnectionNotAnswered();
    void reconnectsAfterABadPacket_data();
    void reconnectsAfterABadPacket();
    void saysWhatIsWrongWithNoBroker();
    void retainedWrites_data();
    void retainedWrites();
    void emptyWritePassesInSilence();
    void mqtt311Broker();
    void writesWhileAwayAreNamed();
    void feedsTheWatchdog_data();
    void feedsTheWatchdog();

private:
    QTemporaryDir m_certificates;      // authority A: the bridge's
    QTemporaryDir m_otherCertificates; // authority B: a broker put up wrongly
};

void tst_bridge_broker::initTestCase() {
    QVERIFY2(Broker::isInstalled(), "mosquitto is not installed (apt install mosquitto)");
    QString why = makeCertificates(m_certificates.path());
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = makeCertificates(m_otherCertificates.path());
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void tst_bridge_broker::reconnectsAfterTls_data() {
    QTest::addColumn<bool>("wrongAuthorityFirst");
    QTest::newRow("TLS broker killed and started again") << false;
    QTest::newRow("TLS broker of another authority, put right") << true;
}

void tst_bridge_broker::reconnectsAfterTls() {
    QFETCH(bool, wrongAuthorityFirst);
    const auto optionsOf = [](const QTemporaryDir& dir) {
        return Broker::Options{QString(), QString(), dir.filePath("ca.pem"),
                               dir.filePath("broker.pem"), dir.filePath("broker.key")};
    };
    const MqttProbe::Options client{QString(),
                                    QString(),
                                    m_certificates.filePath("ca.pem"),
                                    m_certificates.filePath("client.pem"),
                                    m_certificates.filePath("client.key"),
                                    QString()};
    Broker broker(optionsOf(wrongAuthorityFirst ? m_otherCertificates : m_certificates));
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, kD100, "0500");
    BridgeRun bridge(
        kBridge, QStringLiteral("[broker]\nurl=mqtts://127.0.0.1:%1\nprefix=plant\nca_file=%2\n"
                                "cert_file=%3\nkey_file=%4\n")
                         .arg(broker.port())
                         .arg(client.caFile, client.certFile, client.keyFile) +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    if (wrongAuthorityFirst) {
        // Refused, with the TLS library's own words for why, and tried again.
        QVERIFY2(bridge.waitToSay(QStringLiteral("trying again in 2 s")),
                 qPrintable(bridge.saidSoFar()));
        const QString said = bridge.saidSoFar();
        QVERIFY2(said.contains(QLatin1String("TLS")), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("certificate verify failed")), qPrintable(said));
        broker.stop();
        broker.setOptions(optionsOf(m_certificates));
        QVERIFY2(broker.start(), qPrintable(broker.error()));
    } else {
        {
            MqttProbe probe(broker.port(), client);
            QVERIFY(probe.waitConnected());
            QVERIFY(probe.waitFor("plant/line/D100", valueIs(5)));
        }
        broker.kill();
        QVERIFY2(bridge.waitToSay(QStringLiteral("trying again")), qPrintable(bridge.saidSoFar()));
        QVERIFY2(broker.start(), qPrintable(broker.error()));
    }
    plc.poke(false, kD100, "0700");
    MqttProbe probe(broker.port(), client);
    QVERIFY(probe.waitConnected());
    QVERIFY(probe.waitFor("plant/bridge/status", startsWith("online"), 60000));
    QVERIFY(probe.waitFor("plant/line/D100", valueIs(7), 60000));
    const QString said = bridge.stop();
    QVERIFY2(said.count(QLatin1String(": connected")) >= 1, qPrintable(said));
}

void tst_bridge_broker::reconnectsAfterAnAbsence_data() {
    // The broker comes back once the bridge has said it waits `awayUntil` seconds: away past
    // the first try (1 s), across several (1 + 2 + 4 s), or across five (31 s).
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("awayUntil");
    QTest::newRow("plain, away past the first try") << false << 2;
    QTest::newRow("plain, away across three tries") << false << 8;
    QTest::newRow("TLS, away past the first try") << true << 2;
    QTest::newRow("TLS, away across three tries") << true << 8;
    QTest::newRow("TLS, away half a minute and more") << true << 30;
}

void tst_bridge_broker::reconnectsAfterAnAbsence() {
    // Killed, and back after some failed tries: each try while it is away fails and says so,
    // and the first try after its return connects. A keep-alive of ten minutes: no try may
    // wait for it.
    QFETCH(bool, tls);
    QFETCH(int, awayUntil);
    Broker::Options options;
    MqttProbe::Options client;
    QString url = QStringLiteral("mqtt://127.0.0.1:%1");
    QString certificates;
    if (tls) {
        options = Broker::Options{QString(), QString(), m_certificates.filePath("ca.pem"),
                                  m_certificates.filePath("broker.pem"),
                                  m_certificates.filePath("broker.key")};
        client = MqttProbe::Options{QString(),
                                    QString(),
                                    m_certificates.filePath("ca.pem"),
                                    m_certificates.filePath("client.pem"),
                                    m_certificates.filePath("client.key"),
                                    QString()};
        url = QStringLiteral("mqtts://127.0.0.1:%1");
        certificates = QStringLiteral("ca_file=%1\ncert_file=%2\nkey_file=%3\n")
                           .arg(client.caFile, client.certFile, client.keyFile);
    }
    Broker broker(options);
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(
        kBridge, QStringLiteral("[broker]\nurl=%1\nprefix=plant\nkeepalive_s=600\n")
                         .arg(url.arg(broker.port())) +
                     certificates +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    {
        MqttProbe probe(broker.port(), client);
        QVERIFY(probe.waitConnected());
        QVERIFY(probe.waitFor("plant/bridge/status", startsWith("online")));
    }
    broker.kill();
    QVERIFY2(bridge.waitToSay(QStringLiteral("trying again in %1 s").arg(awayUntil), 90000),
             qPrintable(bridge.saidSoFar()));
    const qsizetype failedWhileAway = retryWaits(bridge.saidSoFar()).size();
    QVERIFY2(broker.start(), qPrintable(broker.error()));
    MqttProbe probe(broker.port(), client);
    QVERIFY(probe.waitConnected());
    QVERIFY(probe.waitFor("plant/bridge/status", startsWith("online"), 60000));
    const QString said = bridge.stop();
    QList<int> backOff;
    for (int wait = 1; wait <= awayUntil; wait *= 2) {
        backOff << wait;
    }
    QCOMPARE(retryWaits(said).mid(0, backOff.size()), backOff);
    // A try under way as the broker came back may still fail; the next one connects.
    QVERIFY2(retryWaits(said).size() <= failedWhileAway + 1, qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("keep-alive")), qPrintable(said));
    QVERIFY2(said.count(QLatin1String(": connected")) == 2, qPrintable(said));
}

void tst_bridge_broker::givesUpAConnectionNotAnswered() {
    // A broker that hangs: the system takes the connection, and no CONNACK comes. The try is
    // given up after connect_timeout_s, not after the keep-alive (ten minutes here), and
    // tried again until the broker goes on.
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    broker.pause();
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(
        kBridge, brokerSection(broker.port(), "keepalive_s=600\nconnect_timeout_s=2") +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    QVERIFY2(bridge.waitToSay(QStringLiteral(
                 "no answer to the connection within 2 s (connect_timeout_s): given up; "
                 "trying again in 1 s")),
             qPrintable(bridge.saidSoFar()));
    QVERIFY2(bridge.waitToSay(QStringLiteral("trying again in 2 s")),
             qPrintable(bridge.saidSoFar()));
    broker.resume();
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QVERIFY(probe.waitFor("plant/bridge/status", startsWith("online"), 60000));
    const QString said = bridge.stop();
    QVERIFY2(!said.contains(QLatin1String("keep-alive")), qPrintable(said));
}

void tst_bridge_broker::reconnectsAfterABadPacket_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("named");
    QTest::newRow("reserved packet type") << QByteArray::fromHex("0000") << "protocol";
    QTest::newRow("bad remaining length") << QByteArray::fromHex("30ffffffff01") << "protocol";
}

void tst_bridge_broker::reconnectsAfterABadPacket() {
    QFETCH(QByteArray, packet);
    QFETCH(QString, named);
    FakeBroker server(FakeBroker::Mode::ConnackThen, packet);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(
        kBridge, brokerSection(server.port()) +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    QTRY_VERIFY_WITH_TIMEOUT(server.connections() >= 3, 30000);
    QVERIFY(bridge.isRunning());
    const QString said = bridge.stop();
    QVERIFY2(said.contains(named), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("trying again")), qPrintable(said));
}

void tst_bridge_broker::saysWhatIsWrongWithNoBroker() {
    // A web server on the broker's port: each try fails, and each wait is twice the last.
    FakeBroker server(FakeBroker::Mode::NotMqtt);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(
        kBridge, brokerSection(server.port()) +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    QTRY_VERIFY_WITH_TIMEOUT(server.connections() >= 5, 60000);
    const QString said = bridge.stop();
    QVERIFY2(!said.contains(QLatin1String("Success")), qPrintable(said));
    QCOMPARE(retryWaits(said).mid(0, 4), (QList<int>{1, 2, 4, 8}));
    const QStringList lines =
        said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .filter(QStringLiteral("broker 127.0.0.1:%1: ").arg(server.port()));
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.first().contains(QLatin1String("before it answered as an MQTT broker")),
             qPrintable(said));
}

void tst_bridge_broker::retainedWrites_data() {
    QTest::addColumn<bool>("beforeTheBridge");
    QTest::newRow("left on the broker") << true;
    QTest::newRow("published live") << false;
}

void tst_bridge_broker::retainedWrites() {
    // A retained write would be carried out again at every connection: it is refused
    // however it reaches the bridge.
    QFETCH(bool, beforeTheBridge);
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    if (beforeTheBridge) {
        QVERIFY(probe.publish("plant/pty/Y6/set", "true", true));
        QVERIFY(probe.waitFor("plant/pty/Y6/set"));
    }
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge, brokerSection(broker.port()) +
                                  lineSection("pty", QString::fromStdString(placeAt(dir, plc)),
                                              "read=Y0\nwrite=Y0"));
    QVERIFY(probe.waitFor("plant/pty/Y6", valueIs(false)));
    if (!beforeTheBridge) {
        QVERIFY(probe.publish("plant/pty/Y6/set", "true", true));
    }
    QVERIFY(probe.waitFor("plant/pty/Y6/error", errorHas("retained")));
    const qsizetype later = probe.mark();
    QVERIFY(probe.waitFor("plant/pty/Y6", valueIs(false), 15000, later));
    QCOMPARE(plc.peek(false, kY0, 1), std::string("00"));
    const QString said = bridge.stop();
    QVERIFY2(said.contains(QLatin1String("(MQTT 5)")), qPrintable(said));
}

void tst_bridge_broker::emptyWritePassesInSilence() {
    // An empty retained message is how a retained one is cleared: nothing to answer.
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge, brokerSection(broker.port()) +
                                  lineSection("pty", QString::fromStdString(placeAt(dir, plc)),
                                              "read=Y0\nwrite=Y0"));
    QVERIFY(probe.waitFor("plant/pty/Y6", valueIs(false)));
    const qsizetype mark = probe.mark();
    QVERIFY(probe.publish("plant/pty/Y6/set", QByteArray(), true));
    QVERIFY(probe.publish("plant/pty/Y6/set", QByteArray()));
    QVERIFY(probe.publish("plant/pty/Y6/set", "maybe"));
    // The answer to the third is the first on the topic.
    const auto answer = probe.waitFor("plant/pty/Y6/error", {}, 15000, mark);
    QVERIFY(answer);
    QCOMPARE(QJsonDocument::fromJson(answer->payload).object().value("payload").toString(),
             QStringLiteral("maybe"));
}

void tst_bridge_broker::mqtt311Broker() {
    // A broker without MQTT 5 refuses the first CONNECT; the bridge asks again in 3.1.1, at
    // once, and subscribes there.
    FakeBroker server(FakeBroker::Mode::Mqtt311Only);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge, brokerSection(server.port()) +
                                  lineSection("line", QString::fromStdString(placeAt(dir, plc)),
                                              "read=D100\nwrite=D100"));
    QTRY_VERIFY_WITH_TIMEOUT(
        server.connections() >= 2 && server.received().value(1).contains("plant/+/+/set"), 30000);
    QCOMPARE(server.levels().mid(0, 2), (QList<int>{5, 4}));
    const QString said = bridge.stop();
    QVERIFY2(said.contains(QLatin1String("no MQTT 5")), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("connected (MQTT 3.1.1)")), qPrintable(said));
    QVERIFY2(retryWaits(said).isEmpty(), qPrintable(said));
}

void tst_bridge_broker::writesWhileAwayAreNamed() {
    // While the bridge is away from the broker, a write goes to no one: it is not carried
    // out later, and the bridge says, once back, from when to when that was.
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge, brokerSection(broker.port(), "client_id=bridge-under-test") +
                                  lineSection("pty", QString::fromStdString(placeAt(dir, plc)),
                                              "read=Y0\nwrite=Y0"));
    QVERIFY(probe.waitFor("plant/pty/Y6", valueIs(false)));
    const qsizetype away = probe.mark();
    {
        // A client of the same id takes the bridge's place on the broker.
        MqttProbe::Options impostor;
        impostor.clientId = QStringLiteral("bridge-under-test");
        MqttProbe taker(broker.port(), impostor);
        QVERIFY(taker.waitConnected());
        QVERIFY(probe.publish("plant/pty/Y6/set", "true"));
        QVERIFY(probe.waitFor("plant/pty/Y6/set", {}, 15000, away));
    }
    const auto notice = probe.waitFor("plant/bridge/error", {}, 30000, away);
    QVERIFY(notice);
    const QJsonObject said = QJsonDocument::fromJson(notice->payload).object();
    QVERIFY2(said.value("error").toString().contains("not received"), notice->payload.constData());
    QVERIFY(QDateTime::fromString(said.value("from").toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(QDateTime::fromString(said.value("to").toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(!notice->retained);
    const qsizetype back = probe.mark();
    QVERIFY(probe.waitFor("plant/pty/Y6", valueIs(false), 15000, back));
    QCOMPARE(plc.peek(false, kY0, 1), std::string("00"));
}

void tst_bridge_broker::feedsTheWatchdog_data() {
    QTest::addColumn<bool>("rtu");
    QTest::newRow("the broker and a line") << false;
    // Its thread comes round on a quiet bus too.
    QTest::newRow("and Modbus RTU on a quiet bus") << true;
}

void tst_bridge_broker::feedsTheWatchdog() {
    QFETCH(bool, rtu);
    QTemporaryDir dir;
    NotifySocket notify(dir.filePath("notify"));
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    simulator::VirtualController plc;
    PtyPair bus(dir.path());
    if (rtu) {
        const QString made = bus.start();
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    BridgeRun bridge(
        kBridge,
        brokerSection(broker.port()) +
            (rtu ? QStringLiteral("[modbus]\nserial=%1\n").arg(bus.bus()) : QString()) +
            lineSection("line", QString::fromStdString(placeAt(dir, plc)),
                        rtu ? "read=D100\nunit=1" : "read=D100"),
        {}, {"NOTIFY_SOCKET=" + dir.filePath("notify"), "WATCHDOG_USEC=600000"});
    QTRY_VERIFY_WITH_TIMEOUT(notify.take().count(QStringLiteral("WATCHDOG=1")) >= 3, 30000);
    QCOMPARE(notify.take().first(), QStringLiteral("READY=1"));
    bridge.stop();
    QTRY_VERIFY_WITH_TIMEOUT(notify.take().contains(QStringLiteral("STOPPING=1")), 15000);
}

QTEST_GUILESS_MAIN(tst_bridge_broker)
#include "tst_bridge_broker.moc"
