// SPDX-License-Identifier: MIT
// lampbench-bridge as a Sparkplug B edge node: the real program against virtual controllers
// on ptys and a real mosquitto, watched by a host on npm's sparkplug-payload that checks
// what a primary host checks (tests/sparkplug_host.js).

#include "simulator/VirtualController.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/LockLeftBy.h"
#include "tests/support/SuiteLink.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

namespace {

const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);
const QString kHostScript = QStringLiteral(LAMPBENCH_SPARKPLUG_HOST);
const QString kNodeModules = QStringLiteral(LAMPBENCH_NODE_MODULES);
constexpr int kWaitMs = 30000;

using Message = QJsonObject;

// The host, started on the broker's port for the group "plant"; what it printed, in order.
class Host {
public:
    // `credentials`: a user name and its password, for a broker that takes no one else.
    explicit Host(quint16 port, const QStringList& credentials = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NODE_PATH"), kNodeModules);
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("node"),
                        QStringList{kHostScript, QString::number(port), QStringLiteral("plant")} +
                            credentials);
        m_process.waitForStarted();
    }
    ~Host() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits until a line from `from` on matches; its index, or -1.
    qsizetype waitFor(const std::function<bool(const Message&)>& matches, qsizetype from = 0,
                      int ms = kWaitMs) {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            for (qsizetype i = from; i < m_lines.size(); ++i) {
                if (matches(m_lines[i])) {
                    return i;
                }
            }
            from = std::max(from, m_lines.size());
            if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
                return -1;
            }
            m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
            take();
        }
    }
    qsizetype waitForKind(const QString& kind, const QString& device = QString(),
                          qsizetype from = 0, int ms = kWaitMs) {
        return waitFor(
            [&](const Message& m) {
                return m.value("kind").toString() == kind &&
                       (device.isEmpty() || m.value("device").toString() == device);
            },
            from, ms);
    }
    void send(const QJsonObject& command) {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    }
    // The problems the host found so far.
    QStringList problems() {
        take();
        QStringList found;
        for (const Message& m : m_lines) {
            if (m.contains("problem")) {
                found << m.value("problem").toString();
            }
        }
        return found;
    }
    qsizetype count() {
        take();
        return m_lines.size();
    }
    const Message& at(qsizetype i) const { return m_lines[i]; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    // Every line so far, for a failure's message.
    QString seen() {
        take();
        QStringList all;
        for (const Message& m : m_lines) {
            all << (m.contains("kind")
                        ? QStringLiteral("%1 %2 seq %3 bdSeq %4")
                              .arg(m.value("kind").toString(), m.value("device").toString())
                              .arg(m.value("seq").toInt())
                              .arg(m.value("bdSeq").toInt())
                        : QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
        }
        return all.join(QStringLiteral(" | "));
    }

private:
    void take() {
        while (m_process.canReadLine()) {
            m_lines << QJsonDocument::fromJson(m_process.readLine()).object();
        }
    }
    QProcess m_process;
    QList<Message> m_lines;
};

// The metric named `name` among a message's metrics (an empty object if none).
QJsonObject metricOf(const Message& message, const QString& name) {
    for (const QJsonValue& m : message.value("metrics").toArray()) {
        if (m.toObject().value("name").toString() == name) {
            return m.toObject();
        }
    }
    return {};
}

QJsonObject command(const QString& cmd, const QString& device, const QString& name,
                    const QString& type, const QJsonValue& value) {
    QJsonObject c{{"cmd", cmd}, {"node", "bench"}};
    if (!device.isEmpty()) {
        c.insert("device", device);
    }
    c.insert("metrics", QJsonArray{QJsonObject{{"name", name}, {"type", type}, {"value", value}}});
    return c;
}

// Waits until `bridge` has said `text` more than `before` times.
bool saysAgain(BridgeRun& bridge, const QString& text, qsizetype before) {
    const QDeadlineTimer deadline(kWaitMs);
    // No line of the bridge's holds an empty line: each wait takes what it says meanwhile.
    const QString never = QStringLiteral("\n\n");
    while (bridge.saidSoFar().count(text) <= before && !deadline.hasExpired()) {
        bridge.waitToSay(never, 100);
    }
    return bridge.saidSoFar().count(text) > before;
}

QString lineSection(const QString& name, const QString& port, const QString& more) {
    return QStringLiteral("[line.%1]\nport=%2\nperiod_ms=200\n%3\n").arg(name, port, more);
}

} // namespace

class tst_sparkplug : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void birthsBeforeData();
    void metricsAsTheController_data();
    void metricsAsTheController();
    void followsAChange();
    void aPointNotGivenIsNull();
    void aFloatThatIsNoNumberIsSentOnce();
    void rebirthOnRequest();
    void ignoresAnUnknownNodeCommand_data();
    void ignoresAnUnknownNodeCommand();
    void deviceCommands_data();
    void deviceCommands();
    void deviceCommandByAlias();
    void ignoresWhatIsNoCommand_data();
    void ignoresWhatIsNoCommand();
    void retainedCommandIsNotCarriedOut();
    void silencedLineDiesAndIsBornAgain();
    void seqGoesRoundAfter255();
    void newSessionWhenTheBrokerIsBack();
    void waitsForThePrimaryHost();
    void takesTheBrokersCredentials();
    void refusesABadSection_data();
    void refusesABadSection();
    void deathOnKill();
    void cleanupTestCase();

private:
    QString config(const QString& more = QString()) const;

    std::unique_ptr<Broker> m_broker;
    simulator::VirtualController m_fx3u;
    simulator::VirtualController m_quiet;
    simulator::VirtualController m_counter;
    QString m_fx3uPort;
    QString m_quietPort;
    QString m_counterPort;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<BridgeRun> m_bridge;
};

QString tst_sparkplug::config(const QString& more) const {
    return QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=plain\n[sparkplug]\n"
                          "group_id=plant\nedge_node_id=bench\n%2\n")
               .arg(m_broker->port())
               .arg(more) +
           lineSection("fx3u", m_fx3uPort,
                       "read=X0 Y0 D100 D102:uint16 D104:float D106:uint32 D110:hex C200\n"
                       "write=Y0 D100 D102:uint16 D104:float") +
           lineSection("quiet", m_quietPort, "read=M0\nwrite=M0") +
           QStringLiteral("[line.counter]\nport=%1\nperiod_ms=50\nread=D0\n").arg(m_counterPort);
}

void tst_sparkplug::initTestCase() {
    QVERIFY2(QFileInfo::exists(kNodeModules + "/sparkplug-payload"),
             "npm's sparkplug-payload is not installed (the sparkplug_host_install test)");
    m_broker = std::make_unique<Broker>();
    QVERIFY2(m_broker->isListening(), qPrintable(m_broker->error()));
    m_fx3u.setModel(simulator::VirtualController::Model::FX3U);
    m_fx3u.poke(false, 0x00A0, "05");       // Y0, Y2
    m_fx3u.poke(false, 0x0080, "02");       // X1
    m_fx3u.poke(false, 0x10C8, "2EFB");     // D100 -1234
    m_fx3u.poke(false, 0x10CC, "60EA");     // D102 60000
    m_fx3u.poke(false, 0x10D0, "0000C03F"); // D104 1.5
    m_fx3u.poke(false, 0x10D4, "00E1F505"); // D106 100000000
    m_fx3u.poke(false, 0x10DC, "D204");     // D110 0x04D2
    m_fx3u.poke(false, 0x0C00, "A0860100"); // C200 100000
    m_quiet.poke(false, 0x0100, "01");      // M0
    m_fx3uPort = QString::fromStdString(linkInSuiteFolder(m_fx3u));
    m_quietPort = QString::fromStdString(linkInSuiteFolder(m_quiet));
    m_counterPort = QString::fromStdString(linkInSuiteFolder(m_counter));
    m_host = std::make_unique<Host>(m_broker->port());
    QVERIFY2(m_host->waitFor([](const Message& m) { return m.contains("ready"); }) >= 0,
             qPrintable(m_host->errors()));
    m_bridge = std::make_unique<BridgeRun>(kBridge, config());
    QVERIFY(m_bridge->isRunning());
}

void tst_sparkplug::cleanupTestCase() {
    m_bridge.reset();
    m_host.reset();
}

void tst_sparkplug::birthsBeforeData() {
    const qsizetype birth = m_host->waitForKind("NBIRTH");
    QVERIFY2(birth >= 0, qPrintable(m_bridge->saidSoFar()));
    QCOMPARE(m_host->at(birth).value("seq").toInt(), 0);
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u", birth) > birth);
    QVERIFY(m_host->waitForKind("DBIRTH", "quiet", birth) > birth);
    const Message node = m_host->at(birth);
    QCOMPARE(metricOf(node, "Node Control/Rebirth").value("type").toString(), "Boolean");
    QCOMPARE(metricOf(node, "Node Control/Rebirth").value("value").toBool(), false);
    QCOMPARE(metricOf(node, "bdSeq").value("type").toString(), "UInt64");
    QCOMPARE(metricOf(node, "Bridge/Lines online").value("type").toString(), "UInt32");
    QVERIFY(!metricOf(node, "Bridge/Version").value("value").toString().isEmpty());
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::metricsAsTheController_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("a bit that is on") << "Y0"
                                      << "Boolean" << QJsonValue(true);
    QTest::newRow("a bit that is off") << "Y1"
                                       << "Boolean" << QJsonValue(false);
    QTest::newRow("an input") << "X1"
                              << "Boolean" << QJsonValue(true);
    QTest::newRow("int16, negative") << "D100"
                                     << "Int16" << QJsonValue(-1234);
    QTest::newRow("uint16 past int16") << "D102"
                                       << "UInt16" << QJsonValue(60000);
    QTest::newRow("float") << "D104"
                           << "Float" << QJsonValue(1.5);
    QTest::newRow("uint32") << "D106"
                            << "UInt32" << QJsonValue(100000000);
    QTest::newRow("hex, unsigned") << "D110"
                                   << "UInt16" << QJsonValue(0x04D2);
    QTest::newRow("a 32-bit counter") << "C200"
                                      << "Int32" << QJsonValue(100000);
    QTest::newRow("the line's status") << "Status"
                                       << "Text" << QJsonValue("online");
}

void tst_sparkplug::metricsAsTheController() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QJsonValue, value);
    const qsizetype birth = m_host->waitForKind("DBIRTH", "fx3u");
    QVERIFY(birth >= 0);
    const QJsonObject metric = metricOf(m_host->at(birth), name);
    QCOMPARE(metric.value("type").toString(), type);
    QCOMPARE(metric.value("value"), value);
    // The time of the reading, and an alias for the data after the birth.
    QVERIFY(metric.value("timestamp").toDouble() > 0);
    QVERIFY(metric.value("alias").toDouble() > 0);
}

void tst_sparkplug::followsAChange() {
    const qsizetype from = m_host->count();
    m_fx3u.poke(false, 0x10C8, "3930"); // D100 12345
    const qsizetype data = m_host->waitFor(
        [](const Message& m) {
            return m.value("kind") == "DDATA" &&
                   metricOf(m, "D100").value("value") == QJsonValue(12345);
        },
        from);
    QVERIFY(data >= 0);
    // Only what changed, by alias.
    QCOMPARE(m_host->at(data).value("metrics").toArray().size(), 1);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::aFloatThatIsNoNumberIsSentOnce() {
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u") >= 0);
    const qsizetype from = m_host->count();
    m_fx3u.poke(false, 0x10D0, "0000C07F"); // D104 NaN
    const qsizetype nan = m_host->waitFor(
        [](const Message& m) {
            return m.value("kind") == "DDATA" && m.value("device") == "fx3u" &&
                   metricOf(m, "D104").value("type") == "Float";
        },
        from);
    QVERIFY(nan >= 0);
    // It does not change: the data that carries the next change does not carry it again.
    m_fx3u.poke(false, 0x10C8, "0700"); // D100 7
    const qsizetype next = m_host->waitFor(
        [](const Message& m) {
            return m.value("kind") == "DDATA" && metricOf(m, "D100").value("value") == 7;
        },
        nan + 1);
    QVERIFY(next > nan);
    for (qsizetype i = nan + 1; i <= next; ++i) {
        QVERIFY2(metricOf(m_host->at(i), "D104").isEmpty(), qPrintable(m_host->seen()));
    }
    m_fx3u.poke(false, 0x10D0, "0000C03F"); // D104 1.5 again
}

void tst_sparkplug::aPointNotGivenIsNull() {
    // An FX2N has no D1000: the line answers, and that point is null beside the others.
    simulator::VirtualController fx2n;
    fx2n.poke(false, 0x10C8, "2A00"); // D100 42
    const QString port = QString::fromStdString(linkInSuiteFolder(fx2n));
    const qsizetype from = m_host->count();
    BridgeRun other(kBridge, QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[sparkplug]\n"
                                            "group_id=plant\nedge_node_id=other\n")
                                     .arg(m_broker->port()) +
                                 lineSection("fx2n", port, "read=D100 D1000"));
    const qsizetype birth = m_host->waitFor(
        [](const Message& m) {
            return m.value("kind") == "DBIRTH" && m.value("node") == "other" &&
                   m.value("device") == "fx2n";
        },
        from);
    QVERIFY2(birth >= 0, qPrintable(other.saidSoFar()));
    const Message& dbirth = m_host->at(birth);
    QCOMPARE(metricOf(dbirth, "Status").value("value"), QJsonValue("online"));
    QCOMPARE(metricOf(dbirth, "D100").value("value"), QJsonValue(42));
    QCOMPARE(metricOf(dbirth, "D1000").value("type").toString(), "Int16");
    QCOMPARE(metricOf(dbirth, "D1000").value("value"), QJsonValue(QJsonValue::Null));
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::rebirthOnRequest() {
    const qsizetype first = m_host->waitForKind("NBIRTH");
    const double bdSeq = m_host->at(first).value("bdSeq").toDouble();
    const qsizetype from = m_host->count();
    m_host->send(command("NCMD", QString(), "Node Control/Rebirth", "Boolean", true));
    const qsizetype again = m_host->waitForKind("NBIRTH", QString(), from);
    QVERIFY2(again > 0, qPrintable(m_bridge->saidSoFar()));
    QCOMPARE(m_host->at(again).value("seq").toInt(), 0);
    // The same session: the same bdSeq.
    QCOMPARE(m_host->at(again).value("bdSeq").toDouble(), bdSeq);
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u", again) > again);
    QVERIFY(m_host->waitForKind("DBIRTH", "quiet", again) > again);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::ignoresAnUnknownNodeCommand_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("said");
    QTest::newRow("an unknown metric")
        << "Node Control/Explode"
        << "Boolean" << QJsonValue(true)
        << "NCMD of the unknown metric 'Node Control/Explode'; ignored";
    QTest::newRow("a rebirth that is false")
        << "Node Control/Rebirth"
        << "Boolean" << QJsonValue(false)
        << "NCMD Node Control/Rebirth that is not a Boolean true; ignored";
    QTest::newRow("a rebirth that is no Boolean")
        << "Node Control/Rebirth"
        << "Int32" << QJsonValue(1)
        << "NCMD Node Control/Rebirth that is not a Boolean true; ignored";
}

void tst_sparkplug::ignoresAnUnknownNodeCommand() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QJsonValue, value);
    QFETCH(QString, said);
    const qsizetype births = m_host->count();
    m_host->send(command("NCMD", QString(), name, type, value));
    QVERIFY2(m_bridge->waitToSay(said), qPrintable(m_bridge->saidSoFar()));
    // Nothing born of it.
    QVERIFY(m_host->waitForKind("NBIRTH", QString(), births, 0) < 0);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::deviceCommands_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("address"); // of the device's bytes
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after"); // the same as before: refused
    QTest::addColumn<QString>("said");
    QTest::newRow("int16 lands") << "D100"
                                 << "Int16" << QJsonValue(-2) << 0x10C8 << "0000"
                                 << "FEFF"
                                 << "DCMD fx3u D100: written";
    QTest::newRow("uint16 lands") << "D102"
                                  << "UInt16" << QJsonValue(65535) << 0x10CC << "0000"
                                  << "FFFF"
                                  << "DCMD fx3u D102: written";
    QTest::newRow("float lands") << "D104"
                                 << "Float" << QJsonValue(-0.25) << 0x10D0 << "00000000"
                                 << "000080BE"
                                 << "DCMD fx3u D104: written";
    QTest::newRow("a bit lands") << "Y0"
                                 << "Boolean" << QJsonValue(false) << 0x00A0 << "FF"
                                 << "FE"
                                 << "DCMD fx3u Y0: written";
    QTest::newRow("past int16 refused")
        << "D100"
        << "Int16" << QJsonValue(40000) << 0x10C8 << "0100"
        << "0100"
        << "DCMD fx3u D100: refused: D100 takes a number of type int16";
    QTest::newRow("another datatype refused")
        << "D100"
        << "Float" << QJsonValue(2.0) << 0x10C8 << "0100"
        << "0100"
        << "DCMD fx3u D100: refused: D100 is a metric of type Int16, not Float";
    QTest::newRow("an input refused") << "X1"
                                      << "Boolean" << QJsonValue(false) << 0x0080 << "02"
                                      << "02"
                                      << "DCMD fx3u X1: refused: not writable";
    QTest::newRow("not in the write list refused")
        << "D106"
        << "UInt32" << QJsonValue(1) << 0x10D4 << "00000000"
        << "00000000"
        << "DCMD fx3u D106: refused: not writable";
}

void tst_sparkplug::deviceCommands() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QJsonValue, value);
    QFETCH(int, address);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, said);
    m_fx3u.poke(false, std::size_t(address), before.toStdString());
    const qsizetype saidBefore = m_bridge->saidSoFar().count(said);
    m_host->send(command("DCMD", "fx3u", name, type, value));
    QVERIFY2(saysAgain(*m_bridge, said, saidBefore), qPrintable(m_bridge->saidSoFar()));
    // Written, or refused and never carried out: the controller's bytes tell.
    m_fx3u.waitIdle();
    QCOMPARE(QString::fromStdString(m_fx3u.peek(false, std::size_t(address), before.size() / 2)),
             after);
}

void tst_sparkplug::deviceCommandByAlias() {
    // A host may name a metric by the alias of its birth alone.
    const qsizetype birth = m_host->waitForKind("DBIRTH", "fx3u");
    QVERIFY(birth >= 0);
    const QJsonValue alias = metricOf(m_host->at(birth), "D102").value("alias");
    m_fx3u.poke(false, 0x10CC, "0000");
    const qsizetype said = m_bridge->saidSoFar().count("DCMD fx3u D102: written");
    m_host->send(QJsonObject{
        {"cmd", "DCMD"},
        {"node", "bench"},
        {"device", "fx3u"},
        {"metrics",
         QJsonArray{QJsonObject{{"alias", alias}, {"type", "UInt16"}, {"value", 4660}}}}});
    QVERIFY2(saysAgain(*m_bridge, "DCMD fx3u D102: written", said),
             qPrintable(m_bridge->saidSoFar()));
    m_fx3u.waitIdle();
    QCOMPARE(QString::fromStdString(m_fx3u.peek(false, 0x10CC, 2)), "3412");
}

void tst_sparkplug::ignoresWhatIsNoCommand_data() {
    QTest::addColumn<QString>("arguments"); // of mosquitto_pub
    QTest::addColumn<QString>("said");
    QTest::newRow("no payload of Sparkplug's")
        << "-t spBv1.0/plant/DCMD/bench/fx3u -m not-protobuf"
        << "spBv1.0/plant/DCMD/bench/fx3u: not a Sparkplug B payload; ignored";
    QTest::newRow("no such line") << "-t spBv1.0/plant/DCMD/bench/press9 -n"
                                  << "spBv1.0/plant/DCMD/bench/press9: no line 'press9'; ignored";
}

void tst_sparkplug::ignoresWhatIsNoCommand() {
    QFETCH(QString, arguments);
    QFETCH(QString, said);
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              QStringList{"-p", QString::number(m_broker->port()), "-q", "1"} +
                  arguments.split(' '));
    QVERIFY(pub.waitForFinished(kWaitMs));
    QCOMPARE(pub.exitCode(), 0);
    QVERIFY2(m_bridge->waitToSay(said), qPrintable(m_bridge->saidSoFar()));
}

void tst_sparkplug::retainedCommandIsNotCarriedOut() {
    m_fx3u.poke(false, 0x10C8, "0100");
    QJsonObject retained = command("DCMD", "fx3u", "D100", "Int16", 555);
    retained.insert("retain", true);
    m_host->send(retained);
    QVERIFY2(m_bridge->waitToSay("spBv1.0/plant/DCMD/bench/fx3u: a retained command is not "
                                 "carried out"),
             qPrintable(m_bridge->saidSoFar()));
    // Cleared from the broker, so that no later connection meets it.
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"), {"-p", QString::number(m_broker->port()), "-t",
                                                "spBv1.0/plant/DCMD/bench/fx3u", "-r", "-n"});
    QVERIFY(pub.waitForFinished(kWaitMs));
    m_fx3u.waitIdle();
    QCOMPARE(QString::fromStdString(m_fx3u.peek(false, 0x10C8, 2)), "0100");
}

void tst_sparkplug::silencedLineDiesAndIsBornAgain() {
    const qsizetype from = m_host->count();
    m_quiet.injectFault(simulator::Fault::Silence, -1);
    const qsizetype data = m_host->waitFor(
        [](const Message& m) {
            return m.value("kind") == "DDATA" && m.value("device") == "quiet" &&
                   metricOf(m, "Status").value("value").toString().startsWith("offline: ");
        },
        from);
    QVERIFY2(data >= 0, qPrintable(m_bridge->saidSoFar()));
    // Its points null until it answers.
    QCOMPARE(metricOf(m_host->at(data), "M0").value("value"), QJsonValue(QJsonValue::Null));
    const qsizetype death = m_host->waitForKind("DDEATH", "quiet", data);
    QVERIFY(death > data);
    // A command to the line that does not answer is answered at once, not after a read's
    // whole time-out.
    m_host->send(command("DCMD", "quiet", "M0", "Boolean", QJsonValue(false)));
    QVERIFY2(m_bridge->waitToSay("DCMD quiet M0: refused: not carried out: the line does not "
                                 "answer"),
             qPrintable(m_bridge->saidSoFar()));
    // The node's own count of the lines that answer follows.
    QVERIFY(m_host->waitFor(
                [](const Message& m) {
                    return m.value("kind") == "NDATA" &&
                           metricOf(m, "Bridge/Lines online").value("value") == QJsonValue(2);
                },
                data) > data);
    m_quiet.clearFault();
    const qsizetype birth = m_host->waitForKind("DBIRTH", "quiet", death);
    QVERIFY(birth > death);
    QCOMPARE(metricOf(m_host->at(birth), "M0").value("value"), QJsonValue(true));
    QCOMPARE(metricOf(m_host->at(birth), "Status").value("value"), QJsonValue("online"));
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::seqGoesRoundAfter255() {
    // Every value the counter takes is a DDATA: after at most 256 of them, seq has gone round.
    const auto roundAt = [this](qsizetype from) {
        return m_host->waitFor(
            [](const Message& m) {
                return m.value("seq") == QJsonValue(0) && m.value("kind") != "NBIRTH";
            },
            from, 0);
    };
    QVERIFY(m_host->waitForKind("DBIRTH", "counter") >= 0);
    const qsizetype from = m_host->count();
    for (int value = 1; value <= 300 && roundAt(from) < 0; ++value) {
        const qsizetype before = m_host->count();
        m_counter.poke(false, 0x1000,
                       QStringLiteral("%1%2")
                           .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
                           .arg(value >> 8, 2, 16, QLatin1Char('0'))
                           .toUpper()
                           .toStdString());
        QVERIFY(m_host->waitFor(
                    [value](const Message& m) {
                        return m.value("kind") == "DDATA" && m.value("device") == "counter" &&
                               metricOf(m, "D0").value("value") == QJsonValue(value);
                    },
                    before) >= 0);
    }
    const qsizetype round = roundAt(from);
    QVERIFY(round > 0);
    QCOMPARE(m_host->at(round - 1).value("seq").toInt(), 255);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::newSessionWhenTheBrokerIsBack() {
    const qsizetype first = m_host->waitForKind("NBIRTH");
    const double bdSeq = m_host->at(first).value("bdSeq").toDouble();
    const qsizetype before = m_host->count();
    qsizetype said = m_bridge->saidSoFar().size();
    m_broker->stop();
    QVERIFY(m_broker->start());
    // bdSeq rises with every attempt to connect: one that failed while the broker was away
    // takes a number too.
    static const QRegularExpression connected(QStringLiteral("connected, bdSeq (\\d+)"));
    double next = -1;
    while (next <= bdSeq) {
        const QRegularExpressionMatch match = m_bridge->waitToSayMatching(connected, said);
        QVERIFY2(match.hasMatch(), qPrintable(m_bridge->saidSoFar()));
        next = match.captured(1).toDouble();
        said = match.capturedEnd();
    }
    // The host connects again by itself, and asks for the births it may have missed: the
    // node's new session, with the next bdSeq.
    QVERIFY(m_host->waitFor([](const Message& m) { return m.contains("ready"); }, before) >= 0);
    m_host->send(command("NCMD", QString(), "Node Control/Rebirth", "Boolean", true));
    const qsizetype again = m_host->waitFor(
        [next](const Message& m) {
            return m.value("kind") == "NBIRTH" && m.value("bdSeq").toDouble() == next;
        },
        first);
    QVERIFY2(again > first, qPrintable(m_host->seen()));
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u", again) > again);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
}

void tst_sparkplug::deathOnKill() {
    // The last case: a bridge killed while it holds its lines leaves their pseudo-terminals
    // exclusive to it for anyone but root (nothing clears the flag, as the controllers keep
    // the other ends open), so no case after it could open them again.
    const qsizetype born = m_host->count();
    m_bridge = std::make_unique<BridgeRun>(kBridge, config());
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u", born) > born);
    const qsizetype from = m_host->count();
    const qint64 pid = m_bridge->pid();
    QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
    QCOMPARE(m_bridge->exitStatus(), -1);
    for (const QString& port : {m_fx3uPort, m_quietPort, m_counterPort}) {
        removeLockLeftBy(pid, port);
    }
    // The broker sends the will: the NDEATH, with the bdSeq of the session's NBIRTH (the
    // host checks it against the birth).
    const qsizetype death = m_host->waitForKind("NDEATH", QString(), from);
    QVERIFY(death >= 0);
    QVERIFY(m_host->at(death).value("seq").isNull());
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
    m_bridge.reset();
}

void tst_sparkplug::waitsForThePrimaryHost() {
    const QJsonObject offline{{"state", false}, {"host", "scada"}};
    const QJsonObject online{{"state", true}, {"host", "scada"}};
    m_host->send(offline);
    QVERIFY(m_host->waitFor([](const Message& m) { return m.value("published") == "STATE"; },
                            m_host->count()) >= 0);
    const qsizetype from = m_host->count();
    m_bridge = std::make_unique<BridgeRun>(kBridge, config("primary_host_id=scada"));
    QVERIFY(m_bridge->waitToSay("waiting for the primary host scada to be online"));
    m_host->send(online);
    // The host's word that it is online, not the broker's acknowledgement of it: the bridge
    // may be told, and born, before the acknowledgement reaches the host.
    const qsizetype publishing =
        m_host->waitFor([](const Message& m) { return m.value("publishing") == "STATE"; }, from);
    QVERIFY(publishing >= 0);
    const qsizetype birth = m_host->waitForKind("NBIRTH", QString(), from);
    QVERIFY2(birth > publishing, "a birth before the primary host was online");
    const double bdSeq = m_host->at(birth).value("bdSeq").toDouble();
    QVERIFY(m_host->waitForKind("DBIRTH", "fx3u", birth) > birth);
    // A write is taken as in any session.
    m_fx3u.poke(false, 0x10C8, "0000");
    m_host->send(command("DCMD", "fx3u", "D100", "Int16", 77));
    QVERIFY(m_bridge->waitToSay("DCMD fx3u D100: written"));
    QCOMPARE(QString::fromStdString(m_fx3u.peek(false, 0x10C8, 2)), "4D00");
    // Garbage on the host's topic is no word of the host: the session goes on.
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"), {"-p", QString::number(m_broker->port()), "-q", "1",
                                                "-t", "spBv1.0/STATE/scada", "-m", "{oops"});
    QVERIFY(pub.waitForFinished(kWaitMs));
    QCOMPARE(pub.exitCode(), 0);
    QVERIFY2(m_bridge->waitToSay("STATE of scada ignored"), qPrintable(m_bridge->saidSoFar()));
    m_host->send(command("DCMD", "fx3u", "D100", "Int16", 78));
    QVERIFY(m_bridge->waitToSay("DCMD fx3u D100: written 78"));
    QCOMPARE(QString::fromStdString(m_fx3u.peek(false, 0x10C8, 2)), "4E00");
    // The host goes: the session ends, with its NDEATH; the next waits for it again.
    const qsizetype gone = m_host->count();
    m_host->send(offline);
    const qsizetype death = m_host->waitForKind("NDEATH", QString(), gone);
    QVERIFY(death >= 0);
    QCOMPARE(m_host->at(death).value("bdSeq").toDouble(), bdSeq);
    QVERIFY(m_bridge->waitToSay("waiting for the primary host scada to be online", kWaitMs));
    const qsizetype back = m_host->count();
    m_host->send(online);
    const qsizetype again = m_host->waitForKind("NBIRTH", QString(), back);
    QVERIFY(again > back);
    QCOMPARE(m_host->at(again).value("bdSeq").toDouble(), bdSeq + 1);
    // Stopped, the node says its death itself, with the session's bdSeq.
    const qsizetype stopped = m_host->count();
    m_bridge->stop();
    const qsizetype last = m_host->waitForKind("NDEATH", QString(), stopped);
    QVERIFY(last >= 0);
    QCOMPARE(m_host->at(last).value("bdSeq").toDouble(), bdSeq + 1);
    QVERIFY2(m_host->problems().isEmpty(), qPrintable(m_host->seen()));
    m_host->send(offline);
}

void tst_sparkplug::takesTheBrokersCredentials() {
    // The node's connection goes with the user and password of [broker], as the plain one.
    QTemporaryDir dir;
    const QString password = QStringLiteral("s3cret-Sparkplug");
    QFile file(dir.filePath("broker.pass"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(password.toUtf8() + "\n");
    file.close();
    Broker broker({QStringLiteral("plant"), password, {}, {}, {}});
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    Host host(broker.port(), {QStringLiteral("plant"), password});
    QVERIFY(host.waitFor([](const Message& m) { return m.contains("ready"); }) >= 0);
    BridgeRun bridge(kBridge, QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nusername=plant\n"
                                             "password_file=%2\n[sparkplug]\ngroup_id=plant\n"
                                             "edge_node_id=bench\n")
                                      .arg(broker.port())
                                      .arg(dir.filePath("broker.pass")) +
                                  lineSection("fx3u", m_fx3uPort, "read=Y0"));
    const qsizetype birth = host.waitForKind("NBIRTH");
    QVERIFY2(birth >= 0, qPrintable(bridge.saidSoFar()));
    QVERIFY(host.waitForKind("DBIRTH", "fx3u", birth) > birth);
    QVERIFY2(host.problems().isEmpty(), qPrintable(host.seen()));
    QVERIFY(!bridge.stop().contains(password));
}

void tst_sparkplug::refusesABadSection_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("said");
    QTest::newRow("no group") << "[sparkplug]\nedge_node_id=bench\n"
                              << "[sparkplug] group_id: missing";
    QTest::newRow("no node") << "[sparkplug]\ngroup_id=plant\n"
                             << "[sparkplug] edge_node_id: missing";
    QTest::newRow("a wildcard in the node")
        << "[sparkplug]\ngroup_id=plant\nedge_node_id=be+nch\n"
        << "[sparkplug] edge_node_id: 'be+nch' is not one topic level";
    QTest::newRow("a level too many")
        << "[sparkplug]\ngroup_id=plant/east\nedge_node_id=bench\n"
        << "[sparkplug] group_id: 'plant/east' is not one topic level";
    QTest::newRow("a host that is no level")
        << "[sparkplug]\ngroup_id=plant\nedge_node_id=bench\nprimary_host_id=#\n"
        << "[sparkplug] primary_host_id: '#' is not one topic level";
    QTest::newRow("an unknown key") << "[sparkplug]\ngroup_id=plant\nedge_node_id=n\nseq=3\n"
                                    << "[sparkplug] seq: unknown key";
}

void tst_sparkplug::refusesABadSection() {
    QFETCH(QString, section);
    QFETCH(QString, said);
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n").arg(m_broker->port()) +
                         section + lineSection("fx3u", m_fx3uPort, "read=Y0"));
    QCOMPARE(bridge.exitStatus(), 2);
    QVERIFY2(bridge.stop().contains(said), qPrintable(bridge.stop()));
}

QTEST_GUILESS_MAIN(tst_sparkplug)
#include "tst_sparkplug.moc"
