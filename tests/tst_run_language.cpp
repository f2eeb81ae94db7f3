// SPDX-License-Identifier: MIT
#include "link/MessageTexts.h"
#include "tests/support/BridgeConfigText.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/CliRun.h"
#include "tests/support/MqttProbe.h"

#include <QRegularExpression>
#include <QTest>

// One language a run, for everything the CLI prints and the bridge prints and publishes:
// Chinese by default, English for --lang en or a locale of another language.
class tst_RunLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cli_data();
    void cli();
    void bridge_data();
    void bridge();
};

namespace {

const QString kCli = QStringLiteral(LAMPBENCH_CLI);
const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);

bool hasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

void languageRows() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("english");
    QTest::newRow("no locale") << QStringList{} << QStringList{} << false;
    QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << QStringList{} << true;
    QTest::newRow("LANG German") << QStringList{"LANG=de_DE.UTF-8"} << QStringList{} << true;
    QTest::newRow("LANG Chinese") << QStringList{"LANG=zh_CN.UTF-8"} << QStringList{} << false;
    QTest::newRow("LANG C names none") << QStringList{"LANG=C.UTF-8"} << QStringList{} << false;
    QTest::newRow("LANG POSIX names none") << QStringList{"LANG=POSIX"} << QStringList{} << false;
    QTest::newRow("LC_ALL before LANG")
        << QStringList{"LC_ALL=en_GB.UTF-8", "LANG=zh_CN.UTF-8"} << QStringList{} << true;
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{"LC_MESSAGES=zh_TW.UTF-8", "LANG=en_US.UTF-8"} << QStringList{} << false;
    QTest::newRow("LC_ALL C passes to LC_MESSAGES")
        << QStringList{"LC_ALL=C", "LC_MESSAGES=fr_FR.UTF-8"} << QStringList{} << true;
    QTest::newRow("--lang en over a Chinese locale")
        << QStringList{"LC_ALL=zh_CN.UTF-8"} << QStringList{"--lang", "en"} << true;
    QTest::newRow("--lang=en") << QStringList{} << QStringList{"--lang=en"} << true;
    QTest::newRow("--lang zh over an English locale")
        << QStringList{"LC_ALL=en_US.UTF-8"} << QStringList{"--lang", "zh"} << false;
}

// Every line of `text` in one language: no Chinese in an English run; in a Chinese run,
// `chinese` shown.
void checkOneLanguage(const QString& text, bool english, const QString& chinese) {
    if (english) {
        QVERIFY2(!hasChinese(text), qPrintable(text));
    } else {
        QVERIFY2(text.contains(chinese), qPrintable(text));
    }
}

} // namespace

void tst_RunLanguage::initTestCase() {
    // The rows set the locale; the machine's own takes no part.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qunsetenv("LANG");
}

void tst_RunLanguage::cli_data() {
    languageRows();
}

void tst_RunLanguage::cli() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, options);
    QFETCH(bool, english);

    // A usage error, the CLI's own text with the points' refusal in it.
    const CliRun usage = runProgram(kCli, options + QStringList{"read", "Z9"}, environment);
    QCOMPARE(usage.status, 2);
    checkOneLanguage(usage.err, english, QStringLiteral("“Z9”不是软元件"));
    if (QTest::currentTestFailed()) {
        return;
    }
    if (english) {
        QVERIFY2(usage.err.contains(QStringLiteral("'Z9' is no device")), qPrintable(usage.err));
    }

    // The link's message: the system's own Chinese, or its English.
    const QString missing = QStringLiteral("/nonexistent/ttyUSB9");
    const CliRun failed =
        runProgram(kCli, options + QStringList{"--port", missing, "read", "Y0"}, environment);
    QCOMPARE(failed.status, 1);
    checkOneLanguage(failed.err, english,
                     QStringLiteral("无法打开串口 ") + missing + "：设备不存在！");
    if (QTest::currentTestFailed()) {
        return;
    }
    if (english) {
        QCOMPARE(failed.err, QStringLiteral("lampbench-cli: Cannot open serial port ") + missing +
                                 ": no such device!\n");
    }

    // The help, Qt's own words included.
    const CliRun help = runProgram(kCli, options + QStringList{"--help"}, environment);
    QCOMPARE(help.status, 0);
    checkOneLanguage(help.out, english, QStringLiteral("通过编程口读写 FX 系列控制器"));
    if (QTest::currentTestFailed()) {
        return;
    }
    if (english) {
        QVERIFY2(help.out.startsWith(QStringLiteral("Usage: lampbench-cli ")),
                 qPrintable(help.out));
    }

    // A language it does not have is a bad command line.
    const CliRun bad =
        runProgram(kCli, options + QStringList{"--lang", "fr", "read", "Y0"}, environment);
    QCOMPARE(bad.status, 2);
    QVERIFY2(bad.err.contains(QStringLiteral("fr")), qPrintable(bad.err));
}

void tst_RunLanguage::bridge_data() {
    languageRows();
}

void tst_RunLanguage::bridge() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, options);
    QFETCH(bool, english);

    // A configuration refused: the bridge's prose with the points' refusal in it.
    {
        Broker broker;
        QVERIFY2(broker.isListening(), qPrintable(broker.error()));
        BridgeRun refused(kBridge,
                          brokerSection(broker.port()) +
                              lineSection("l", "/nonexistent/ttyUSB9", "read=Q7"),
                          options, environment);
        QCOMPARE(refused.exitStatus(), 2);
        const QString err = refused.stop();
        checkOneLanguage(err, english, QStringLiteral("“Q7”不是软元件"));
        if (QTest::currentTestFailed()) {
            return;
        }
        if (english) {
            QVERIFY2(err.contains(QStringLiteral("'Q7' is no device")), qPrintable(err));
        }
    }

    // A line whose port is not there, and the bridge stopped: both causes in the language,
    // the status word "offline" as it is.
    Broker broker;
    QVERIFY2(broker.isListening(), qPrintable(broker.error()));
    MqttProbe probe(broker.port());
    QVERIFY(probe.waitConnected());
    const QString missing = QStringLiteral("/nonexistent/ttyUSB9");
    BridgeRun bridge(kBridge,
                     brokerSection(broker.port()) + lineSection("gone", missing, "read=Y0"),
                     options, environment);
    const QString down =
        english
            ? QStringLiteral("offline: Cannot open serial port ") + missing + ": no such device!"
            : QStringLiteral("offline: 无法打开串口 ") + missing + "：设备不存在！";
    const auto status = probe.waitFor("plant/gone/status", startsWith(down.toUtf8()));
    QVERIFY2(status, qPrintable(bridge.saidSoFar()));
    const qsizetype beforeStop = probe.mark();
    const QString said = bridge.stop();
    const QByteArray stopped = english ? QByteArray("offline: the bridge stopped")
                                       : QStringLiteral("offline: 网桥已停止").toUtf8();
    const auto farewell = probe.waitFor(
        "plant/gone/status", [&](const QByteArray& p) { return p == stopped; }, 15000, beforeStop);
    QVERIFY2(farewell, qPrintable(said));
    // What it logged: its own lines and the link's, in the one language.
    if (english) {
        QVERIFY2(!hasChinese(said), qPrintable(said));
    } else {
        QVERIFY2(said.contains(QStringLiteral("已连接")), qPrintable(said));
    }
}

QTEST_GUILESS_MAIN(tst_RunLanguage)
#include "tst_run_language.moc"
