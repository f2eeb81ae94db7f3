// SPDX-License-Identifier: MIT
// lampbench-cli ports: the serial ports the machine has, one a line, as text and as JSON,
// for a user without a display. The built program runs where each built-in serial port's
// device is covered by /dev/null, so that no run can reach the system console.
#include "cli/Ports.h"
#include "simulator/VirtualController.h"
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <unistd.h>

Q_DECLARE_METATYPE(SerialPortEntry)

class tst_CliPorts : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void listsThePortsAsTextAndJson();
    void listsOnlyPortsWhoseDeviceIsThere();
    void takesNothingMore();
};

namespace {

// The CLI in a mount namespace of its own, after `prepare` (a shell's commands) there.
CliRun runCliInNamespace(const QString& prepare, const QStringList& arguments) {
    QStringList command{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                        QStringLiteral("private")};
    if (geteuid() != 0) {
        command.prepend(QStringLiteral("--map-root-user"));
        command.prepend(QStringLiteral("--user"));
    }
    command << QStringLiteral("sh") << QStringLiteral("-c")
            << prepare + QStringLiteral("; exec \"$0\" \"$@\"") << QStringLiteral(LAMPBENCH_CLI)
            << arguments;
    return runProgram(QStringLiteral("unshare"), command);
}

CliRun runCliGuarded(const QStringList& arguments) {
    return runCliInNamespace(QStringLiteral("for t in /dev/ttyS*; do [ -e \"$t\" ] || continue; "
                                            "mount --bind /dev/null \"$t\" || exit 97; done"),
                             arguments);
}

} // namespace

void tst_CliPorts::lines_data() {
    QTest::addColumn<SerialPortEntry>("port");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    QTest::newRow("Windows, with the device manager's name")
        << SerialPortEntry{"COM4", "", "USB-SERIAL CH340 (COM4)", "", ""}
        << "COM4  USB-SERIAL CH340 (COM4)"
        << R"j({"description":"USB-SERIAL CH340 (COM4)","device":"COM4","manufacturer":"",)j"
           R"j("serialNumber":"","stableName":""})j";
    QTest::newRow("a USB adapter on Linux")
        << SerialPortEntry{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A1B2-if00-port0",
                           "FT232R USB UART", "FTDI", "A1B2"}
        << "/dev/ttyUSB0  FT232R USB UART, maker FTDI, serial number A1B2, stable name "
           "/dev/serial/by-id/usb-FTDI_A1B2-if00-port0"
        << R"j({"description":"FT232R USB UART","device":"/dev/ttyUSB0","manufacturer":"FTDI",)j"
           R"j("serialNumber":"A1B2","stableName":"/dev/serial/by-id/usb-FTDI_A1B2-if00-port0"})j";
    QTest::newRow("nothing known but the device")
        << SerialPortEntry{"/dev/ttyS1", "", "", "", ""} << "/dev/ttyS1"
        << R"j({"description":"","device":"/dev/ttyS1","manufacturer":"","serialNumber":"",)j"
           R"j("stableName":""})j";
    QTest::newRow("a Chinese description stays whole")
        << SerialPortEntry{"COM3", "", "通信端口 (COM3)", "", ""} << "COM3  通信端口 (COM3)"
        << R"j({"description":"通信端口 (COM3)","device":"COM3","manufacturer":"",)j"
           R"j("serialNumber":"","stableName":""})j";
}

void tst_CliPorts::lines() {
    QFETCH(SerialPortEntry, port);
    QFETCH(QString, text);
    QFETCH(QString, json);
    QCOMPARE(portLine(port, false), text);
    QCOMPARE(portLine(port, true), json);
}

void tst_CliPorts::listsThePortsAsTextAndJson() {
    // A controller on a pty of the suite's own: a pty is no serial port of the machine's,
    // and the list does not take it for one.
    simulator::VirtualController plc;
    const QString pty = QFileInfo(QString::fromStdString(plc.devicePath())).canonicalFilePath();

    const CliRun text = runCliGuarded({QStringLiteral("ports")});
    const CliRun json = runCliGuarded({QStringLiteral("ports"), QStringLiteral("--json")});
    QCOMPARE(text.status, 0);
    QCOMPARE(json.status, 0);
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(objects.size(), lines.size());
    if (lines.isEmpty()) {
        QCOMPARE(text.err, QStringLiteral("lampbench-cli: no serial port found\n"));
    } else {
        QVERIFY(text.err.isEmpty());
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(objects[i].toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.keys(), (QStringList{"description", "device", "manufacturer",
                                             "serialNumber", "stableName"}));
        const QString device = object.value(QStringLiteral("device")).toString();
        // The same port on the same line, each a device of this machine's, none the pty.
        QVERIFY2(lines[i] == device || lines[i].startsWith(device + QStringLiteral("  ")),
                 qPrintable(lines[i]));
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));
        QVERIFY(QFileInfo(device).canonicalFilePath() != pty);
        QVERIFY(!device.startsWith(QStringLiteral("/dev/pts/")));
    }
}

void tst_CliPorts::listsOnlyPortsWhoseDeviceIsThere() {
    // A root whose /dev holds no device at all, as a container's may, while the system's
    // records (/sys) still name its serial ports: none is listed.
    const CliRun run = runCliInNamespace(
        QStringLiteral("mount -t tmpfs lampbench-dev /dev || exit 97"),
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("ports")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("lampbench-cli: no serial port found\n"));
}

void tst_CliPorts::takesNothingMore() {
    const CliRun run = runCliGuarded({QStringLiteral("--lang"), QStringLiteral("en"),
                                      QStringLiteral("ports"), QStringLiteral("COM1")});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err, QStringLiteral("lampbench-cli: ports takes nothing more (see lampbench-cli "
                                     "--help)\n"));
}

QTEST_GUILESS_MAIN(tst_CliPorts)
#include "tst_cli_ports.moc"
