// SPDX-License-Identifier: MIT
// lampbench-bridge end to end: the real program, Debian's mosquitto started by the test, and
// virtual controllers on ptys and behind ser2net.

#include "simulator/VirtualController.h"
#include "tests/support/BridgeConfigText.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/CliRun.h"
#include "tests/support/DeviceServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MqttProbe.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/SuiteLink.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr std::size_t kY0 = 0xA0;
constexpr std::size_t kD100 = 0x10C8;
constexpr std::size_t kD0 = 0x1000;
constexpr std::size_t kD102 = 0x10CC;
constexpr std::size_t kD104 = 0x10D0;

const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);
// For the checks of the bridge's English prose (Chinese is its default).
const QStringList kEnglish{QStringLiteral("--lang"), QStringLiteral("en")};

// The payloads on `topic`, a line each, for a failure's message.
QString answersOn(const MqttProbe& probe, const char* topic) {
    QStringList payloads;
    for (const auto& message : probe.messagesOn(QLatin1String(topic))) {
        payloads << QString::fromUtf8(message.payload);
    }
    return QStringLiteral("on %1:\n").arg(QLatin1String(topic)) + payloads.join('\n');
}

} // namespace

class tst_bridge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesABadConfiguration_data();
    void refusesABadConfiguration();
    void publishesEveryLine();
    void writes_data();
    void writes();
    void lineComesBack();
    void unreadValuesAreNull_data();
    void unreadValuesAreNull();
    void takesNoLateAnswer();
    void writesBehindASilentLine();
    void writesToALineDownAnsweredAtOnce_data();
    void writesToALineDownAnsweredAtOnce();
    void writesExpire();
    void writeFailuresWordedApart_data();
    void writeFailuresWordedApart();
    void brokerComesBack();
    void floodsKeepMemory();
    void manyLines_data();
    void manyLines();
    void securedBroker_data();
    void securedBroker();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Broker> m_broker;
    simulator::VirtualController m_plc;
    std::unique_ptr<BridgeRun> m_bridge;
    std::unique_ptr<MqttProbe> m_probe;
};

void tst_bridge::initTestCase() {
    if (!Broker::isInstalled()) {
        QFAIL("mosquitto is not installed (apt install mosquitto mosquitto-clients)");
    }
    // One bridge for the write rows: a controller on a pty that allows Y0-Y7, D100, D102 as
    // hex and D104 as a float.
    m_broker = std::make_unique<Broker>();
    QVERIFY2(m_broker->isListening(), qPrintable(m_broker->error()));
    const std::string device = placeAt(m_dir, m_plc);
    m_bridge = std::make_unique<BridgeRun>(kBridge,
                                           brokerSection(m_broker->port()) +
                                               lineSection("pty", QString::fromStdString(device),
                                                           "read=X0 Y0 D100 D102:hex D104:float\n"
                                                           "write=Y0 D100 D102:hex D104:float"),
                                           kEnglish);
    m_probe = std::make_unique<MqttProbe>(m_broker->port());
    QVERIFY(m_probe->waitConnected());
    QVERIFY(m_probe->waitFor("plant/pty/status", startsWith("online")));
    // A client key with a pass phrase, for the configurations that name one.
    const CliRun made = runProgram(QStringLiteral("openssl"),
                                   {"genpkey", "-algorithm", "RSA", "-aes-256-cbc", "-pass",
                                    "pass:s3cret", "-out", m_dir.filePath("encrypted.key")});
    QVERIFY2(made.status == 0, qPrintable(made.err));
}

void tst_bridge::refusesABadConfiguration_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("named");

    const QString broker = brokerSection(1883);
    const QString line = lineSection("l", "/dev/null", "read=Y0");
    QTest::newRow("unknown device") << broker + lineSection("l", "/dev/null", "read=Y0 Q7")
                                    << "[line.l] read: 'Q7' is no device";
    QTest::newRow("bad port") << broker + lineSection("l", "tcp:10.0.0.5:port", "read=Y0")
                              << "[line.l] port: 'tcp:10.0.0.5:port' names no device";
    QTest::newRow("missing password file")
        << brokerSection(1883, "username=plant\npassword_file=/nonexistent/broker.pass") + line
        << "[broker] password_file: cannot read '/nonexistent/broker.pass'";
    QTest::newRow("password in the configuration")
        << brokerSection(1883, "username=plant\npassword=s3cret") + line
        << "[broker] password: a password goes in a file of its own";
    QTest::newRow("no time for a connection")
        << brokerSection(1883, "connect_timeout_s=0") + line
        << "[broker] connect_timeout_s: '0' is not a number from 1 to 600";
    QTest::newRow("misspelt key") << brokerSection(1883, "pasword_file=/etc/x") + line
                                  << "[broker] pasword_file: unknown key";
    QTest::newRow("no broker") << line << "[broker]: missing";
    QTest::newRow("not an MQTT address")
        << QStringLiteral("[broker]\nurl=http://127.0.0.1\n") + line << "is not mqtt://HOST[:PORT]";
    QTest::newRow("an input to write")
        << broker + lineSection("l", "/dev/null", "read=Y0\nwrite=X0")
        << "[line.l] write: 'X0' cannot be written";
    QTest::newRow("a range past its kind")
        << broker + lineSection("l", "/dev/null", "read=D8510-D8520")
        << "[line.l] read: 'D8510-D8520': 'D8520' is outside D0-D8511";
    QTest::newRow("a bit of a word to write")
        << broker + lineSection("l", "/dev/null", "read=Y0\nwrite=D100.3")
        << "[line.l] write: 'D100.3' cannot be written";
    QTest::newRow("a 32-bit value past its row")
        << broker + lineSection("l", "/dev/null", "read=Y0\nwrite=T255:int32")
        << "[line.l] write: 'T255:int32': a value of int32 runs past T255";
    QTest::newRow("a float past its row")
        << broker + lineSection("l", "/dev/null", "read=D8255:float")
        << "[line.l] read: 'D8255:float'";
    QTest::newRow("a type on a byte device")
        << broker + lineSection("l", "/dev/null", "read=Y0:float") << "takes no type";
    QTest::newRow("a line named as the bridge's status")
        << broker + lineSection("bridge", "/dev/null", "read=Y0") << "[line.bridge] name";
    QTest::newRow("no line") << broker << "no line to serve";
    QTest::newRow("control characters in a value")
        << QStringLiteral("[broker]\nurl=mqtt://a\\nline two\\x1b[31mRED\n") + line
        << "'mqtt://a\\nline two\\x1b[31mRED' is not mqtt://";
    QTest::newRow("control characters in a key") << brokerSection(1883, "re\x1b"
                                                                        "publish=1") +
                                                        line
                                                 << "[broker] re\\x1bpublish: unknown key";
    QTest::newRow("a key with a slash")
        << brokerSection(1883, "tls/ca=x") + line << "[broker] tls/ca: unknown key";
    QTest::newRow("a section with a slash")
        << broker + lineSection("l/b", "/dev/null", "read=Y0") << "[line.l] b/";
    QTest::newRow("a value Qt cannot read")
        << broker + lineSection("l", "/dev/null", "read=Y0\nwrite_expiry_ms=@Variant(garbage)")
        << "[line.l] write_expiry_ms: not a text value";
    QTest::newRow("a value of an unknown type")
        << broker +
               lineSection("l", "/dev/null",
                           "read=Y0\nwrite_expiry_ms=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x3QFoo)")
        << "[line.l] write_expiry_ms: not a text value";
    QTest::newRow("an encrypted key")
        << QStringLiteral("[broker]\nurl=mqtts://localhost\ncert_file=/dev/null\nkey_file=%1\n")
                   .arg(m_dir.filePath("encrypted.key")) +
               line
        << QStringLiteral("[broker] key_file: '%1' is encrypted")
               .arg(m_dir.filePath("encrypted.key"));
    // Places as the refusal names them: the file, and its lines counted from 1.
    QTest::newRow("a section twice")
        << broker + line + line << "{config}:10: [line.l] again (first at {config}:6)";
    QTest::newRow("[broker] twice")
        << broker + line + broker << "{config}:10: [broker] again (first at {config}:1)";
    QTest::newRow("section again, after a byte-order mark")
        << QChar(0xFEFF) + broker + line + broker
        << "{config}:10: [broker] again (first at {config}:1)";
    QTest::newRow("a key twice in a line")
        << broker + lineSection("l", "/dev/null", "read=Y0\nport=/dev/zero")
        << "{config}:10: [line.l] port again (first at {config}:7)";
    QTest::newRow("a key twice in [broker]")
        << brokerSection(1883, "prefix = other") + line
        << "{config}:5: [broker] prefix again (first at {config}:3)";
    QTest::newRow("a key twice after a continued value")
        << brokerSection(1883, "client_id=a\\\nb\nclient_id=c") + line
        << "{config}:7: [broker] client_id again (first at {config}:5)";
    QTest::newRow("certificate without key")
        << QStringLiteral("[broker]\nurl=mqtts://localhost\ncert_file=/dev/null\n") + line
        << "[broker] key_file: missing";
}

void tst_bridge::refusesABadConfiguration() {
    QFETCH(QString, config);
    QFETCH(QString, named);
    BridgeRun run(kBridge, config, kEnglish);
    named.replace(QLatin1String("{config}"), run.path());
    QCOMPARE(run.exitStatus(), 2);
    const QString err = run.stop();
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("lampbench-bridge: ") + run.path()),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(named), qPrintable(lines[0]));
    for (const QChar c : err.chopped(1)) {
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, qPrintable(lines[0]));
    }
    QVERIFY(!err.contains(QLatin1String("s3cret")));
}

void tst_bridge::publishesEveryLine() {
    // Three lines: a controller on a pty, one behind ser2net, and one whose adapter is not
    // there. The dead one stops neither the others nor the bridge.
    QTemporaryDir dir;
    simulator::VirtualController local;
    local.poke(false, kY0, "05");
    local.poke(false, kD100, "D204");
    local.poke(false, kD0, "0000C03F"); // 1.5
    simulator::VirtualController remote;
    remote.setLineTiming(true);
    remote.poke(false, kD100, "2A00");
    DeviceServer server(QString::fromStdString(linkInSuiteFolder(remote)));
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    const QString device = QString::fromStdString(placeAt(dir, local));
    BridgeRun bridge(
        kBridge,
        brokerSection(m_broker->port()) +
            lineSection("local", device, "read=Y0 D100 D0:float M8000 D100.3 D100.4 D200-D201") +
            lineSection("remote", server.portName(), "read=D100 C200") +
            lineSection("gone", dir.filePath("ttyUSB9"), "read=Y0"));

    QVERIFY(m_probe->waitFor("plant/bridge/status", startsWith("online")));
    QVERIFY(m_probe->waitFor("plant/local/status", startsWith("online")));
    QVERIFY(m_probe->waitFor("plant/local/Y0", valueIs(true)));
    QVERIFY(m_probe->waitFor("plant/local/Y1", valueIs(false)));
    QVERIFY(m_probe->waitFor("plant/local/Y2", valueIs(true)));
    const auto d100 = m_probe->waitFor("plant/local/D100", valueIs(1234));
    QVERIFY(d100);
    QVERIFY(d100->retained || !m_probe->messagesOn("plant/local/D100").isEmpty());
    const QJsonObject d100Message = QJsonDocument::fromJson(d100->payload).object();
    QCOMPARE(d100Message.value("type").toString(), QStringLiteral("int16"));
    QVERIFY(QDateTime::fromString(d100Message.value("ts").toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(m_probe->waitFor("plant/local/D0", valueIs(1.5)));
    // The special relays of a controller in RUN, and bits of D100 (0x04D2) published as bits.
    QVERIFY(m_probe->waitFor("plant/local/M8000", valueIs(true)));
    QVERIFY(m_probe->waitFor("plant/local/M8001", valueIs(false)));
    QVERIFY(m_probe->waitFor("plant/local/D100.3", valueIs(false)));
    QVERIFY(m_probe->waitFor("plant/local/D100.4", valueIs(true)));
    // A range is its devices.
    QVERIFY(m_probe->waitFor("plant/local/D201", valueIs(0)));
    QVERIFY(m_probe->waitFor("plant/remote/status", startsWith("online")));
    QVERIFY(m_probe->waitFor("plant/remote/D100", valueIs(42)));
    QVERIFY(m_probe->waitFor("plant/remote/C200", valueIs(0)));
    const auto gone = m_probe->waitFor("plant/gone/status", startsWith("offline: "));
    QVERIFY(gone);
    QVERIFY2(gone->payload.contains("ttyUSB9"), gone->payload.constData());

    // A change is published, and so is every value again after republish_s.
    const qsizetype before = m_probe->mark();
    local.poke(false, kY0, "0D");
    QVERIFY(m_probe->waitFor("plant/local/Y3", valueIs(true), 15000, before));
    remote.poke(false, kD100, "2B00");
    QVERIFY(m_probe->waitFor("plant/remote/D100", valueIs(43), 15000, before));
    QVERIFY(m_probe->waitFor("plant/local/D100", valueIs(1234), 15000, before));
    QVERIFY(m_probe->waitFor("plant/local/Y7", valueIs(false), 15000, before));
    // With every republish, each line's counts: its own exchanges, not another line's.
    const auto counted = [](const char* count) {
        return [count](const QByteArray& payload) {
            const QJsonObject stats = QJsonDocument::fromJson(payload).object();
            return stats.value(QLatin1String(count)).toInt() > 0 &&
                   stats.value(QStringLiteral("exchanges")).toInt() ==
                       stats.value(QLatin1String(count)).toInt();
        };
    };
    QVERIFY(m_probe->waitFor("plant/local/stats", counted("good"), 15000, before));
    QVERIFY(m_probe->waitFor("plant/remote/stats", counted("good"), 15000, before));
    QVERIFY(m_probe->waitFor("plant/gone/stats", counted("portFailures"), 15000, before));

    // Stopped, it says so for itself and its lines.
    const qsizetype stopped = m_probe->mark();
    bridge.stop();
    QVERIFY(m_probe->waitFor("plant/bridge/status", startsWith("offline"), 15000, stopped));
    QVERIFY(m_probe->waitFor("plant/local/status", startsWith("offline"), 15000, stopped));
}

void tst_bridge::writes_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("error"); // empty: carried out
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("expected"); // the controller's bytes there afterwards

    QTest::newRow("force on") << "Y3" << QByteArray("true") << "" << int(kY0) << "08";
    QTest::newRow("force on as 1, lower case") << "y1" << QByteArray("1") << "" << int(kY0) << "02";
    QTest::newRow("force off as JSON")
        << "Y7" << QByteArray("{\"value\":false}") << "" << int(kY0) << "7F";
    QTest::newRow("word") << "D100" << QByteArray("4321") << "" << int(kD100) << "E110";
    QTest::newRow("negative word as JSON")
        << "D100" << QByteArray("{\"value\":-2}") << "" << int(kD100) << "FEFF";
    QTest::newRow("word in hex") << "D100" << QByteArray("0x04D2") << "" << int(kD100) << "D204";
    QTest::newRow("word not allowed")
        << "D101" << QByteArray("1") << "D101 is not writable" << int(kD100) << "0000FFFF";
    QTest::newRow("an input") << "X0" << QByteArray("true") << "X0 is not writable" << int(kY0)
                              << "00";
    QTest::newRow("a bit given a number")
        << "Y3" << QByteArray("5") << "Y3 takes true, false, 1 or 0" << int(kY0) << "00";
    QTest::newRow("a word given a word")
        << "D100" << QByteArray("maybe") << "D100 takes a number of type int16" << int(kD100)
        << "0000";
    QTest::newRow("a word out of range")
        << "D100" << QByteArray("70000") << "D100 takes a number of type int16" << int(kD100)
        << "0000";
    QTest::newRow("no such device")
        << "Q9" << QByteArray("1") << "'Q9' is no device" << int(kY0) << "00";
    QTest::newRow("1.5 is no int16") << "D100" << QByteArray("{\"value\":1.5}")
                                     << "D100 takes a number of type int16" << int(kD100) << "0000";
    // A hex point reads what it publishes: its digits, "1234" for 0x1234.
    QTest::newRow("hex digits") << "D102" << QByteArray("1234") << "" << int(kD102) << "3412";
    QTest::newRow("hex as published")
        << "D102" << QByteArray("{\"value\":\"00AB\"}") << "" << int(kD102) << "AB00";
    QTest::newRow("hex with 0x") << "D102" << QByteArray("0x04D2") << "" << int(kD102) << "D204";
    // A float's minus zero is the same bare and as JSON.
    QTest::newRow("minus zero") << "D104" << QByteArray("-0") << "" << int(kD104) << "00000080";
    QTest::newRow("minus zero as JSON")
        << "D104" << QByteArray("{\"value\":-0.0}") << "" << int(kD104) << "00000080";
}

void tst_bridge::writes() {
    QFETCH(QString, device);
    QFETCH(QByteArray, payload);
    QFETCH(QString, error);
    QFETCH(int, address);
    QFETCH(QString, expected);

    const bool forceOff = payload.contains("false");
    m_plc.poke(false, kY0, forceOff ? "FF" : "00");
    m_plc.poke(false, kD100, "0000FFFF");
    m_plc.poke(false, kD102, "0000000000000000"); // D102, and D104-D105 for the float
    QVERIFY(m_probe->waitFor("plant/pty/D100", valueIs(0)));

    m_plc.takeReceived();
    const qsizetype mark = m_probe->mark();
    QVERIFY(m_probe->publish("plant/pty/" + device + "/set", payload));
    if (!error.isEmpty()) {
        const auto answer =
            m_probe->waitFor("plant/pty/" + device + "/error", errorHas(error), 15000, mark);
        QVERIFY(answer);
        QCOMPARE(QJsonDocument::fromJson(answer->payload).object().value("payload").toString(),
                 QString::fromUtf8(payload));
        // A round later, the controller has had reads only: no write, no force.
        const qsizetype answered = m_probe->mark();
        QVERIFY(m_probe->waitFor("plant/pty/D100", {}, 15000, answered));
        const std::string received = m_plc.takeReceived();
        for (const char* command : {"\x02"
                                    "1",
                                    "\x02"
                                    "7",
                                    "\x02"
                                    "8"}) {
            QVERIFY(received.find(command) == std::string::npos);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(m_plc.peek(false, std::size_t(address),
                                                                std::size_t(expected.size() / 2))),
                              expected, 15000);
    if (error.isEmpty()) {
        // The new value is published after the next read.
        const QString name = device.toUpper();
        QVERIFY(m_probe->waitFor(
            "plant/pty/" + name, [&](const QByteArray&) { return true; }, 15000, mark));
        QVERIFY(m_probe->messagesOn("plant/pty/" + device + "/error").isEmpty());
    }
}

void tst_bridge::lineComesBack() {
    QTemporaryDir dir;
    auto plc = std::make_unique<simulator::VirtualController>();
    plc->poke(false, kD100, "0100");
    const std::string device = placeAt(dir, *plc);
    BridgeRun bridge(kBridge,
                     brokerSection(m_broker->port()) +
                         lineSection("pulled", QString::fromStdString(device), "read=D100"));
    QVERIFY(m_probe->waitFor("plant/pulled/D100", valueIs(1)));

    const qsizetype pulled = m_probe->mark();
    plc.reset();
    QVERIFY(m_probe->waitFor("plant/pulled/status", startsWith("offline: "), 15000, pulled));

    const qsizetype back = m_probe->mark();
    plc = std::make_unique<simulator::VirtualController>();
    plc->poke(false, kD100, "0200");
    QVERIFY(plc->linkAt(device));
    QVERIFY(m_probe->waitFor("plant/pulled/status", startsWith("online"), 15000, back));
    QVERIFY(m_probe->waitFor("plant/pulled/D100", valueIs(2), 15000, back));
    QVERIFY(bridge.isRunning());
}

void tst_bridge::unreadValuesAreNull_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("refuses every read") << int(simulator::Fault::Nak) << "拒绝";
    QTest::newRow("silent") << int(simulator::Fault::Silence) << "超时";
    QTest::newRow("bad checksums") << int(simulator::Fault::BadChecksum) << "";
}

void tst_bridge::unreadValuesAreNull() {
    // A line whose reads all fail is offline, however they fail, and its values do not
    // stand as if fresh: null, with the time they were first not read.
    QFETCH(int, fault);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, kD100, "0500");
    plc.poke(false, kY0, "01");
    BridgeRun bridge(kBridge, brokerSection(m_broker->port()) +
                                  lineSection("failing", QString::fromStdString(placeAt(dir, plc)),
                                              "read=Y0 D100"));
    QVERIFY(m_probe->waitFor("plant/failing/D100", valueIs(5)));
    QVERIFY(m_probe->waitFor("plant/failing/Y0", valueIs(true)));
    const qsizetype failing = m_probe->mark();
    const QDateTime since = QDateTime::currentDateTimeUtc();
    plc.injectFault(simulator::Fault(fault), -1);
    const auto status =
        m_probe->waitFor("plant/failing/status", startsWith("offline: "), 15000, failing);
    QVERIFY(status);
    QVERIFY2(status->payload.contains(cause.toUtf8()), status->payload.constData());
    for (const char* point : {"plant/failing/D100", "plant/failing/Y0"}) {
        const auto gone = m_probe->waitFor(point, valueIs(QVariant()), 15000, failing);
        QVERIFY2(gone, point);
        const QDateTime ts = QDateTime::fromString(
            QJsonDocument::fromJson(gone->payload).object().value("ts").toString(),
            Qt::ISODateWithMs);
        QVERIFY2(ts.addSecs(1) >= since, gone->payload.constData());
    }
    // Republished, still null and with the same time.
    const auto first = m_probe->waitFor("plant/failing/D100", valueIs(QVariant()), 15000, failing);
    const qsizetype again = m_probe->mark();
    const auto later = m_probe->waitFor("plant/failing/D100", {}, 15000, again);
    QVERIFY(later);
    QCOMPARE(later->payload, first->payload);

    const qsizetype back = m_probe->mark();
    plc.clearFault();
    QVERIFY(m_probe->waitFor("plant/failing/status", startsWith("online"), 15000, back));
    QVERIFY(m_probe->waitFor("plant/failing/D100", valueIs(5), 15000, back));
}

void tst_bridge::takesNoLateAnswer() {
    // X2 and Y0 go in frames of their own. Answers that come after their exchanges gave up
    // are not published as the other's: X2 is never false, Y0 never true.
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, 0x80, "3C");
    plc.poke(false, kY0, "00");
    BridgeRun bridge(
        kBridge, brokerSection(m_broker->port()) +
                     lineSection("late", QString::fromStdString(placeAt(dir, plc)), "read=X2 Y0"));
    QVERIFY(m_probe->waitFor("plant/late/X2", valueIs(true)));
    QVERIFY(m_probe->waitFor("plant/late/Y0", valueIs(false)));
    const std::size_t before = plc.requests();
    plc.injectFault(simulator::Fault::Late, 4);
    // The four late frames, and good ones after them.
    QVERIFY(plc.waitForRequests(before + 8, std::chrono::seconds(90)));
    const qsizetype after = m_probe->mark();
    QVERIFY(m_probe->waitFor("plant/late/X2", valueIs(true), 15000, after));
    QVERIFY(m_probe->waitFor("plant/late/Y0", valueIs(false), 15000, after));
    const auto all = [&](const char* topic, const QVariant& value) {
        const QList<MqttProbe::Message> messages = m_probe->messagesOn(QLatin1String(topic));
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (!valueIs(value)(messages[i].payload) && !valueIs(QVariant())(messages[i].payload)) {
                qWarning("%s: %s", topic, messages[i].payload.constData());
                return false;
            }
        }
        return true;
    };
    QVERIFY(all("plant/late/X2", true));
    QVERIFY(all("plant/late/Y0", false));
}

void tst_bridge::writesBehindASilentLine() {
    // Behind a controller that does not answer, writes are answered, not queued behind one
    // time-out each; the line is still read each round, and nothing is carried out late.
    // A broker of its own: the suite's bridge would answer these writes too ("no line").
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge, brokerSection(broker.port()) +
                                  lineSection("silent", QString::fromStdString(placeAt(dir, plc)),
                                              "read=Y0\nwrite=Y0"));
    QVERIFY(probe.waitFor("plant/silent/status", startsWith("online")));
    plc.injectFault(simulator::Fault::Silence, -1);
    constexpr int kWrites = 12;
    for (int i = 0; i < kWrites; ++i) {
        QVERIFY(probe.publish(QStringLiteral("plant/silent/Y%1/set").arg(i % 8), "true"));
    }
    int answered = 0;
    int timedOut = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            answered = 0;
            timedOut = 0;
            for (int i = 0; i < 8; ++i) {
                for (const auto& answer :
                     probe.messagesOn(QStringLiteral("plant/silent/Y%1/error").arg(i))) {
                    ++answered;
                    timedOut += errorHas("超时")(answer.payload) &&
                                !errorHas("线路没有应答")(answer.payload);
                }
            }
            return answered >= kWrites;
        }(),
        30000);
    // At most the first waited out a time-out; the others were answered at once.
    QVERIFY2(timedOut <= 1, qPrintable(QString::number(timedOut)));
    const qsizetype back = probe.mark();
    plc.takeReceived();
    plc.clearFault();
    QVERIFY(probe.waitFor("plant/silent/status", startsWith("online"), 15000, back));
    const qsizetype read = probe.mark();
    QVERIFY(probe.waitFor("plant/silent/Y0", {}, 15000, read));
    QCOMPARE(plc.peek(false, kY0, 1), std::string("00"));
    QVERIFY(plc.takeReceived().find("\x02"
                                    "7") == std::string::npos);
}

void tst_bridge::writesToALineDownAnsweredAtOnce_data() {
    QTest::addColumn<QString>("via"); // mqtt, or mbpoll's table (0: coils, 4: registers)
    QTest::newRow("MQTT /set") << "mqtt";
    QTest::newRow("Modbus FC5") << "0";
    QTest::newRow("Modbus FC6") << "4";
}

void tst_bridge::writesToALineDownAnsweredAtOnce() {
    // A line that does not answer is read once a round to see whether it is back, and that
    // read waits out its whole time-out. A write that comes meanwhile is answered before that
    // read has ended: the controller receives no further frame until the answer is in.
    QFETCH(QString, via);
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    const quint16 modbusPort = unusedLoopbackPort();
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge,
                     brokerSection(broker.port()) +
                         QStringLiteral("[modbus]\nlisten=127.0.0.1:%1\n").arg(modbusPort) +
                         lineSection("down", QString::fromStdString(placeAt(dir, plc)),
                                     "read=Y0 D100\nwrite=Y0 D100\nunit=1"),
                     kEnglish);
    QVERIFY(probe.waitFor("plant/down/status", startsWith("online")));
    const qsizetype failing = probe.mark();
    plc.injectFault(simulator::Fault::Silence, -1);
    QVERIFY(probe.waitFor("plant/down/status", startsWith("offline: "), 15000, failing));
    // A round's read has just been sent: the line is in its time-out.
    plc.takeReceived();
    bool sent = false;
    QTRY_VERIFY_WITH_TIMEOUT(sent = sent || plc.takeReceived().find('\x02') != std::string::npos,
                             15000);
    // Each write is sent once the one before was answered: queued, the second would wait
    // for the next round's read.
    QString answers;
    for (int i = 0; i < 3; ++i) {
        if (via == QLatin1String("mqtt")) {
            const qsizetype mark = probe.mark();
            QVERIFY(probe.publish("plant/down/Y3/set", "true"));
            const auto refused =
                probe.waitFor("plant/down/Y3/error", errorHas("does not answer"), 15000, mark);
            QVERIFY(refused);
            answers += QString::fromUtf8(refused->payload) + QLatin1Char('\n');
        } else {
            QProcess mbpoll;
            mbpoll.start(QStringLiteral("mbpoll"),
                         {"-m", "tcp", "-0", "-1", "-o", "5", "-p", QString::number(modbusPort),
                          "-a", "1", "-t", via, "-r", via == QLatin1String("0") ? "13059" : "100",
                          "127.0.0.1", "--", "1"});
            QVERIFY(mbpoll.waitForFinished(60000));
            const QString answer = QString::fromUtf8(mbpoll.readAllStandardError());
            QVERIFY2(answer.contains(QLatin1String("Slave device or server failure")),
                     qPrintable(answer));
            answers += answer;
        }
    }
    const std::string since = plc.takeReceived();
    QVERIFY2(since.find('\x02') == std::string::npos,
             qPrintable(QStringLiteral("answered after the next read began: %1").arg(answers)));
    plc.clearFault();
    QCOMPARE(plc.peek(false, kY0, 1), std::string("00"));
}

void tst_bridge::writesExpire() {
    // Each write waits behind the one before on a slow line: one that cannot start within
    // write_expiry_ms of its arrival is answered as expired and never carried out.
    // A broker of its own: the suite's bridge would answer these writes too ("no line").
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    BridgeRun bridge(kBridge,
                     brokerSection(broker.port()) +
                         lineSection("slow", QString::fromStdString(placeAt(dir, plc)),
                                     "read=D100\nwrite=D100\nwrite_expiry_ms=2000"),
                     kEnglish);
    QVERIFY(probe.waitFor("plant/slow/status", startsWith("online")));
    plc.injectFault(simulator::Fault::Slow, -1);
    plc.takeReceived();
    constexpr int kWrites = 8;
    for (int i = 1; i <= kWrites; ++i) {
        QVERIFY(probe.publish("plant/slow/D100/set", QByteArray::number(i)));
    }
    // Every write is answered as expired, or carried out: the controller received its frame
    // (a write of D100's two bytes, low first). Which ones depends on when each arrived.
    QList<int> expired;
    QList<int> carriedOut;
    std::string received;
    const auto writeFrame = [](int value) {
        return QStringLiteral("110C802%1").arg(value, 2, 16, QLatin1Char('0')).toUpper() +
               QStringLiteral("00");
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            expired.clear();
            for (const auto& answer : probe.messagesOn("plant/slow/D100/error")) {
                // On a machine slow enough for a slow answer to time out, the line counts as
                // not answering, and the writes behind it are refused as such instead.
                if (errorHas("expired")(answer.payload) ||
                    errorHas("does not answer")(answer.payload)) {
                    expired << QJsonDocument::fromJson(answer.payload)
                                   .object()
                                   .value("payload")
                                   .toString()
                                   .toInt();
                }
            }
            received += plc.takeReceived();
            carriedOut.clear();
            for (int i = 1; i <= kWrites; ++i) {
                if (received.find(writeFrame(i).toStdString()) != std::string::npos) {
                    carriedOut << i;
                }
            }
            return expired.size() + carriedOut.size() >= kWrites;
        }(),
        qPrintable(answersOn(probe, "plant/slow/D100/error")), 60000);
    // Never both, and the line was slow enough that some had to wait too long.
    for (const int i : std::as_const(carriedOut)) {
        QVERIFY2(!expired.contains(i), qPrintable(QString::number(i)));
    }
    QCOMPARE(expired.size() + carriedOut.size(), kWrites);
    QVERIFY(!expired.isEmpty());
    QVERIFY(!carriedOut.isEmpty());
    QCOMPARE(probe.messagesOn("plant/slow/D100/error").size(), expired.size());
    // What the controller holds is the last write carried out.
    plc.clearFault();
    const qsizetype later = probe.mark();
    QVERIFY(probe.waitFor("plant/slow/D100", valueIs(carriedOut.last()), 15000, later));
}

void tst_bridge::writeFailuresWordedApart_data() {
    QTest::addColumn<int>("fault");          // on the write's frame
    QTest::addColumn<bool>("afterAFailure"); // the write comes after one that timed out
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("carriedOut");
    QTest::newRow("answered after the time-out")
        << int(simulator::Fault::Late) << false
        << "not confirmed: the controller may have carried it out (Write timed out!)" << true;
    QTest::newRow("not heard") << int(simulator::Fault::Silence) << false
                               << "not confirmed: the controller may have carried it out" << false;
    QTest::newRow("refused") << int(simulator::Fault::Nak) << false << "" << false;
    QTest::newRow("never sent") << int(simulator::Fault::None) << true
                                << "not carried out: the line does not answer" << false;
}

void tst_bridge::writeFailuresWordedApart() {
    // A write whose answer did not come in time may still have been carried out (a late
    // answer comes from a controller that did it): its answer says so, apart from a write
    // the controller refused and one never sent. A round an hour: the write is the line's
    // one exchange.
    QFETCH(int, fault);
    QFETCH(bool, afterAFailure);
    QFETCH(QString, words);
    QFETCH(bool, carriedOut);
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, kD100, "0000");
    BridgeRun bridge(kBridge,
                     brokerSection(broker.port()) +
                         QStringLiteral("[line.once]\nport=%1\nperiod_ms=3600000\n"
                                        "read=D100\nwrite=D100\n")
                             .arg(QString::fromStdString(placeAt(dir, plc))),
                     kEnglish);
    QVERIFY(probe.waitFor("plant/once/status", startsWith("online")));
    if (afterAFailure) {
        plc.injectFault(simulator::Fault::Silence);
        const qsizetype mark = probe.mark();
        QVERIFY(probe.publish("plant/once/D100/set", "1"));
        QVERIFY(probe.waitFor("plant/once/D100/error", errorHas("not confirmed"), 15000, mark));
    }
    plc.injectFault(simulator::Fault(fault));
    const qsizetype mark = probe.mark();
    QVERIFY(probe.publish("plant/once/D100/set", "1234"));
    const auto answer = probe.waitFor("plant/once/D100/error", {}, 15000, mark);
    QVERIFY(answer);
    const QString error =
        QJsonDocument::fromJson(answer->payload).object().value("error").toString();
    if (words.isEmpty()) {
        QVERIFY2(!error.contains(QLatin1String("not confirmed")), qPrintable(error));
        QVERIFY2(!error.contains(QLatin1String("not carried out")), qPrintable(error));
    } else {
        QVERIFY2(error.contains(words), qPrintable(error));
    }
    plc.waitIdle();
    QCOMPARE(plc.peek(false, kD100, 2), std::string(carriedOut ? "D204" : "0000"));
}

void tst_bridge::brokerComesBack() {
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    QTemporaryDir dir;
    simulator::VirtualController plc;
    plc.poke(false, kD100, "0100");
    BridgeRun bridge(
        kBridge, brokerSection(broker.port()) +
                     lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"));
    {
        MqttProbe probe(broker.port());
        QVERIFY(probe.waitConnected());
        QVERIFY(probe.waitFor("plant/line/D100", valueIs(1)));
    }

    // The broker goes away and comes back without what it held: the bridge kept polling,
    // and publishes its state again.
    broker.stop();
    plc.poke(false, kD100, "0700");
    plc.takeReceived();
    std::string polled;
    QTRY_VERIFY_WITH_TIMEOUT(!(polled += plc.takeReceived()).empty(), 15000);
    QVERIFY(broker.start());
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    const auto status = probe.waitFor("plant/bridge/status", startsWith("online"), 60000);
    QVERIFY(status);
    QVERIFY(probe.waitFor("plant/line/D100", valueIs(7), 60000));
    QVERIFY(bridge.isRunning());
}

void tst_bridge::floodsKeepMemory() {
    // Payloads longer than any value are answered by their length, never copied, and no
    // more than a few wait between the broker's thread and the lines: the bridge stays
    // within a few MiB of its idle size.
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    QTemporaryDir dir;
    simulator::VirtualController plc;
    // Built with AddressSanitizer, the bridge would hold freed memory in quarantine: it is
    // given none, so that what it keeps is what it uses.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    BridgeRun bridge(
        kBridge,
        brokerSection(broker.port()) +
            lineSection("pty", QString::fromStdString(placeAt(dir, plc)), "read=D100\nwrite=D100"),
        kEnglish,
        {"ASAN_OPTIONS=" + sanitizer + (sanitizer.isEmpty() ? "" : ":") +
         "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"});
    QVERIFY(probe.waitFor("plant/pty/D100", valueIs(0)));
    // One write the long way, so that whatever a write takes once is in the idle figure.
    QVERIFY(probe.publish("plant/pty/D100/set", QByteArray(300, '1')));
    QVERIFY(probe.waitFor("plant/pty/D100/error"));
    const qint64 idle = residentKiB(bridge.pid());
    QVERIFY(idle > 0);
    struct Flood {
        int count;
        int size;
    };
    int sent = 0;
    for (const Flood& flood : {Flood{100, 1 << 20}, Flood{1000, 100 * 1000}}) {
        const QByteArray payload(flood.size, '7');
        for (int i = 0; i < flood.count; ++i) {
            QVERIFY(probe.publish("plant/pty/D100/set", payload));
            ++sent;
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(probe.messagesOn("plant/pty/D100/error").size() >= sent + 1, 120000);
    const qint64 after = residentKiB(bridge.pid());
    qInfo("resident: %lld KiB idle, %lld KiB after %d long writes", idle, after, sent);
    QVERIFY2(after - idle < 8 * 1024, qPrintable(QStringLiteral("%1 KiB more").arg(after - idle)));
    QVERIFY(probe.waitFor("plant/pty/D100/error", errorHas("300 bytes")));
    QVERIFY(probe.waitFor("plant/pty/D100/error", errorHas("1048576 bytes")));
    QVERIFY(probe.waitFor("plant/pty/D100/error", errorHas("100000 bytes")));
    QCOMPARE(plc.peek(false, kD100, 2), std::string("0000"));
}

void tst_bridge::manyLines_data() {
    QTest::addColumn<QString>("limit"); // as prlimit --nofile takes it: soft:hard
    QTest::addColumn<bool>("fits");
    QTest::newRow("soft limit too low, hard one enough") << "256:4096" << true;
    QTest::newRow("hard limit too low") << "256:256" << false;
}

void tst_bridge::manyLines() {
    // Each line takes open files: the bridge raises its limit to the most it may have, and
    // refuses a configuration that still does not fit.
    QFETCH(QString, limit);
    QFETCH(bool, fits);
    const QString prlimit = systemProgram(QStringLiteral("prlimit"));
    QVERIFY2(!prlimit.isEmpty(), "prlimit is not installed (apt install util-linux)");
    constexpr int kLines = 300;
    QString config = brokerSection(m_broker->port());
    const QString nowhere = QStringLiteral("tcp:127.0.0.1:%1").arg(unusedLoopbackPort());
    for (int i = 0; i < kLines; ++i) {
        config += lineSection(QStringLiteral("many%1").arg(i), nowhere, "read=D100");
    }
    const qsizetype mark = m_probe->mark();
    BridgeRun bridge(prlimit, config, QStringList{"--nofile=" + limit, kBridge} + kEnglish);
    if (!fits) {
        QCOMPARE(bridge.exitStatus(), 2);
        const QStringList lines = bridge.stop().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("%1 lines need about").arg(kLines)),
                 qPrintable(lines[0]));
        return;
    }
    QVERIFY(m_probe->waitFor("plant/many0/status", startsWith("offline: "), 30000, mark));
    QVERIFY(m_probe->waitFor(QStringLiteral("plant/many%1/status").arg(kLines - 1),
                             startsWith("offline: "), 30000, mark));
    QVERIFY(bridge.isRunning());
}

void tst_bridge::securedBroker_data() {
    QTest::addColumn<bool>("tls");
    QTest::newRow("password file") << false;
    QTest::newRow("TLS with a client certificate") << true;
}

void tst_bridge::securedBroker() {
    QFETCH(bool, tls);
    QTemporaryDir dir;
    const QString password = QStringLiteral("Pl4nt-only");
    Broker::Options options;
    MqttProbe::Options client;
    QString broker;
    if (tls) {
        const QString why = makeCertificates(dir.path());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        options = {QString(), QString(), dir.filePath("ca.pem"), dir.filePath("broker.pem"),
                   dir.filePath("broker.key")};
        client = {QString(),
                  QString(),
                  dir.filePath("ca.pem"),
                  dir.filePath("client.pem"),
                  dir.filePath("client.key"),
                  {}};
    } else {
        options = {QStringLiteral("plant"), password, {}, {}, {}};
        client = {QStringLiteral("plant"), password, {}, {}, {}, {}};
        QFile file(dir.filePath("broker.pass"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(password.toUtf8() + "\n");
    }
    Broker server(options);
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    const QString section =
        tls ? QStringLiteral("[broker]\nurl=mqtts://127.0.0.1:%1\nprefix=plant\nca_file=%2\n"
                             "cert_file=%3\nkey_file=%4\n")
                  .arg(server.port())
                  .arg(client.caFile, client.certFile, client.keyFile)
            : QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=plant\nusername=plant\n"
                             "password_file=%2\n")
                  .arg(server.port())
                  .arg(dir.filePath("broker.pass"));
    simulator::VirtualController plc;
    plc.poke(false, kD100, "0500");
    BridgeRun bridge(
        kBridge,
        section + lineSection("line", QString::fromStdString(placeAt(dir, plc)), "read=D100"),
        QStringList{QStringLiteral("--trace")} + kEnglish);
    MqttProbe probe(server.port(), client);
    QVERIFY(probe.waitConnected());
    QVERIFY(probe.waitFor("plant/bridge/status", startsWith("online")));
    QVERIFY(probe.waitFor("plant/line/D100", valueIs(5)));
    const QString said = bridge.stop();
    QVERIFY2(said.contains(QLatin1String("connected")), qPrintable(said));
    QVERIFY(!said.contains(password));
}

QTEST_GUILESS_MAIN(tst_bridge)
#include "tst_bridge.moc"
