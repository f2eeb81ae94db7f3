// SPDX-License-Identifier: MIT
// lampbench-bridge: controllers' lines on an MQTT broker. See lampbench-bridge --help.

#include "Version.h"
#include "bridge/Bridge.h"
#include "bridge/BridgeConfig.h"
#include "bridge/EscapedText.h"
#include "bridge/OpenFiles.h"
#include "bridge/ServiceManager.h"
#include "language/RunLanguage.h"
#include "link/Trace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <mosquitto.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

const char* const kAbout = QT_TRANSLATE_NOOP(
    "Bridge",
    "Puts the inputs, outputs and data of FX-series controllers on an MQTT broker, for a\n"
    "plant's SCADA, historian and dashboards, and carries out the writes it allows.\n"
    "\n"
    "CONFIG is an INI file:\n"
    "\n"
    "  [broker]\n"
    "  url=mqtt://127.0.0.1:1883      ; mqtts://HOST:PORT for TLS\n"
    "  prefix=lampbench               ; the topics' first levels\n"
    "  username=plant\n"
    "  password_file=/etc/lampbench/broker.pass\n"
    "  ;ca_file=/etc/lampbench/ca.pem ; mqtts:// only: the broker's authority (else the\n"
    "                                 ; system's); cert_file and key_file: a client's\n"
    "  republish_s=60                 ; every value published again this often\n"
    "\n"
    "  [line.press1]                  ; one section a controller's line\n"
    "  port=tcp:10.0.0.5:4001         ; a device, COMn or tcp:HOST:PORT\n"
    "  period_ms=1000\n"
    "  write_expiry_ms=5000           ; a write not begun this long after it came is refused\n"
    "  read=X0 Y0 M8 D100 C200 D0:float\n"
    "  write=Y0 D100\n"
    "  ;unit=1                        ; with [modbus]: the Modbus unit that selects the line\n"
    "\n"
    "  ;[modbus]                      ; also serve the lines over Modbus TCP, RTU or both\n"
    "  ;listen=0.0.0.0:1502           ; TCP: max_clients=16, idle_s=60\n"
    "  ;serial=/dev/ttyUSB1           ; RTU: baud=19200, parity=even, stop_bits=1\n"
    "\n"
    "  ;[sparkplug]                   ; also a Sparkplug B edge node\n"
    "  ;group_id=plant\n"
    "  ;edge_node_id=bridge1\n"
    "  ;primary_host_id=scada         ; births wait for its STATE to say online\n"
    "\n"
    "A byte device in read (X0, Y0, M8, S0, TS0, CS0) is published bit by bit, a word\n"
    "device (D, T, C) as a value of its type (int16, uint16, int32, uint32, float, hex).\n"
    "write names the Y, M and S bytes whose bits may be forced, and the word devices that may\n"
    "be written.\n"
    "\n"
    "Topics: <prefix>/<line>/<device> {\"value\":...,\"ts\":...}, retained, on change and\n"
    "every republish_s; <prefix>/<line>/status online or offline: cause; <prefix>/<line>/stats\n"
    "the counts of the line's exchanges as JSON, every republish_s; <prefix>/bridge/status\n"
    "online, offline as the last will. Writes: <prefix>/<line>/<device>/set with true, false,\n"
    "1, 0, a number or {\"value\":...}; what is not carried out is answered on\n"
    "<prefix>/<line>/<device>/error; writes published while the bridge was away from the\n"
    "broker, on <prefix>/bridge/error once it is back.\n"
    "\n"
    "Modbus TCP: the devices at an FX3U MODBUS adapter's default addresses (coils and\n"
    "discrete inputs M0 at 0, S0 at 0x2000, TS0 0x3000, CS0 0x3200, Y0 0x3300, X0 0x3400;\n"
    "registers D0 at 0, D8000 0x1F40, TN0 0x2140, CN0 0x2340, CN200 0x2408). Reads of the\n"
    "devices in read come from the latest poll, others from the line on demand; writes only\n"
    "of the devices in write, answered after the controller's ACK.\n"
    "\n"
    "Modbus RTU: the same map, units and rules on a serial line, a slave for every unit a\n"
    "line has; a frame to another unit, with a wrong CRC or cut short gets silence. A\n"
    "broadcast (unit 0) write is carried out on every line that allows it, unanswered.\n"
    "\n"
    "Sparkplug B: each line a device (device_id its name), each point a metric named as the\n"
    "CLI names it: Boolean for a bit, Int16, UInt16, Int32, UInt32 or Float for a word as its\n"
    "type reads, Status a Text. NBIRTH (seq 0, bdSeq, Node Control/Rebirth), a DBIRTH for\n"
    "each line that answers, DDATA on change, DDEATH when a line stops answering, NDEATH as\n"
    "the will of the node's own connection; a rebirth on NCMD Node Control/Rebirth. DCMD\n"
    "writes go through the rules of /set; what is refused is said in the journal.\n"
    "\n"
    "Exit status: 0 stopped by SIGTERM or SIGINT; 1 its MQTT client cannot go on (the\n"
    "service manager starts it again); 2 the configuration or the command line is wrong, or\n"
    "it has more lines than open files allow (one line on standard error says what).");

int refuse(const QString& why) {
    std::fprintf(stderr, "lampbench-bridge: %s\n", escapedText(why).toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Blocked in every thread, the stop signals are taken through a descriptor, so that the
    // bridge stops between exchanges and says goodbye on the broker.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // A broker that goes away mid-write is a lost connection to reconnect, not the end.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    installProgramTranslations(app, runLanguage(QCoreApplication::arguments()));
    QCoreApplication::setApplicationName(QStringLiteral("lampbench-bridge"));
    QCoreApplication::setApplicationVersion(QLatin1String(kVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("Bridge", kAbout));
    const QCommandLineOption help(
        {"h", "help"}, QCoreApplication::translate("Bridge", "Show this help and exit."));
    const QCommandLineOption version(
        {"v", "version"}, QCoreApplication::translate("Bridge", "Show the version and exit."));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QCoreApplication::translate("Bridge", "Write every frame sent and received, with "
                                              "its time, to standard error."));
    // Taken before the parse (see runLanguage), so that every text speaks it.
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QCoreApplication::translate("Bridge",
                                    "Messages and status causes in LANG: zh (Chinese, the default) "
                                    "or en (English); without it, the locale's language."),
        QStringLiteral("LANG"));
    parser.addOptions({help, version, trace, lang});
    parser.addPositionalArgument(QStringLiteral("CONFIG"),
                                 QCoreApplication::translate("Bridge", "The configuration file."));
    if (!parser.parse(QCoreApplication::arguments())) {
        return refuse(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::printf("%s", parser.helpText().toUtf8().constData());
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("lampbench-bridge %s\n", kVersion);
        return 0;
    }
    if (parser.isSet(lang) && !uiLanguageNamed(parser.value(lang))) {
        return refuse(QCoreApplication::translate("Bridge", "--lang '%1' is not zh or en")
                          .arg(parser.value(lang)));
    }
    if (parser.positionalArguments().size() != 1) {
        return refuse(
            QCoreApplication::translate("Bridge", "one CONFIG file is needed (see --help)"));
    }
    QString why;
    const auto config = loadBridgeConfig(parser.positionalArguments().first(), &why);
    if (!config) {
        return refuse(why);
    }
    // Before any thread or port: each line takes open files.
    const long openFiles = raiseOpenFileLimit();
    const long needed = openFilesNeeded(config->lines.size());
    if (needed > openFiles) {
        return refuse(QCoreApplication::translate(
                          "Bridge", "%1: %2 lines need about %3 open files, more than the %4 "
                                    "this process may have (LimitNOFILE=, ulimit -n)")
                          .arg(parser.positionalArguments().first())
                          .arg(config->lines.size())
                          .arg(needed)
                          .arg(openFiles));
    }
    if (parser.isSet(trace)) {
        traceToStandardError();
    }

    const int stopDescriptor = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    QSocketNotifier stopNotifier(stopDescriptor, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app,
                     [] { QCoreApplication::quit(); });

    mosquitto_lib_init();
    int status = 0;
    {
        Bridge bridge(*config);
        QObject::connect(&bridge, &Bridge::failed, &app, [] { QCoreApplication::exit(1); });
        // Fed only while the broker's connection and every line's thread come round, so that
        // a bridge that went deaf is started again.
        QTimer watchdog;
        if (const int interval = watchdogIntervalMs(); interval > 0) {
            QObject::connect(&watchdog, &QTimer::timeout, &bridge, [&bridge] {
                if (bridge.isAlive()) {
                    notifyServiceManager("WATCHDOG=1");
                }
            });
            watchdog.start(std::max(interval / 3, 100));
        }
        if (bridge.start(&why)) {
            notifyServiceManager("READY=1");
            status = app.exec();
            notifyServiceManager("STOPPING=1");
            watchdog.stop();
            bridge.stop();
        } else {
            status = refuse(why);
        }
    }
    mosquitto_lib_cleanup();
    close(stopDescriptor);
    return status;
}
