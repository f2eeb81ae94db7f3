// SPDX-License-Identifier: MIT
#include "bridge/BridgeConfig.h"

#include "bridge/EscapedText.h"
#include "link/ApplyLineSettings.h"
#include "platform/TcpAddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace {

const QString kLinePrefix = QStringLiteral("line.");

// Reads the keys of one section and says what is wrong with the first that is.
class Section {
public:
    Section(QSettings& settings, const QString& group, QString* why)
        : m_settings(settings)
        , m_group(group)
        , m_why(why) {
        m_settings.beginGroup(group);
    }
    ~Section() { m_settings.endGroup(); }

    bool failed() const { return !m_why->isEmpty(); }

    bool allowOnly(const QStringList& keys) {
        // A '/' makes a group of its own to QSettings: [line.a/b] and a key b/port of
        // [line.a] read alike, and neither is the bridge's.
        for (const QString& key : m_settings.allKeys()) {
            if (key.contains(QLatin1Char('/'))) {
                return fail(key, QCoreApplication::translate(
                                     "Bridge", "unknown key (no key or section name of the "
                                               "bridge has a '/')"));
            }
        }
        for (const QString& key : m_settings.childKeys()) {
            if (key == QLatin1String("password")) {
                return fail(key, QCoreApplication::translate(
                                     "Bridge", "a password goes in a file of its own, named by "
                                               "password_file"));
            }
            if (!keys.contains(key)) {
                return fail(key, QCoreApplication::translate("Bridge", "unknown key"));
            }
            const int type = m_settings.value(key).userType();
            if (type != QMetaType::QString && type != QMetaType::QStringList) {
                return fail(key, QCoreApplication::translate(
                                     "Bridge", "not a text value (the bridge reads no "
                                               "@Variant, @ByteArray and the like)"));
            }
        }
        return true;
    }

    // The value as written: a list QSettings made of commas joined again.
    QString text(const QString& key, const QString& fallback = QString()) const {
        const QVariant value = m_settings.value(key);
        if (!value.isValid()) {
            return fallback;
        }
        if (value.userType() == QMetaType::QStringList) {
            return value.toStringList().join(QLatin1Char(','));
        }
        return value.toString().trimmed();
    }

    QString required(const QString& key) {
        const QString value = text(key);
        if (value.isEmpty()) {
            fail(key, QStringLiteral("missing"));
        }
        return value;
    }

    int number(const QString& key, int fallback, int least, int most) {
        const QString value = text(key);
        if (value.isEmpty()) {
            return fallback;
        }
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < least || n > most) {
            fail(key, QCoreApplication::translate("Bridge", "'%1' is not a number from %2 to %3")
                          .arg(value)
                          .arg(least)
                          .arg(most));
            return fallback;
        }
        return n;
    }

    // The path of a file named by `key`, if it is given and can be read.
    QString readableFile(const QString& key) {
        const QString path = text(key);
        if (!path.isEmpty() && !QFileInfo(path).isReadable()) {
            fail(key, QCoreApplication::translate("Bridge", "cannot read '%1'").arg(path));
        }
        return path;
    }

    bool fail(const QString& key, const QString& what) {
        if (m_why->isEmpty()) {
            *m_why = QStringLiteral("[%1] %2: %3").arg(m_group, key, what);
        }
        return false;
    }

private:
    QSettings& m_settings;
    QString m_group;
    QString* m_why;
};

// A topic level of ours: no wildcard, no separator, nothing the broker would refuse.
bool isTopicLevel(const QString& text) {
    static const QRegularExpression level(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return level.match(text).hasMatch();
}

bool isTopicPrefix(const QString& text) {
    const QStringList levels = text.split(QLatin1Char('/'));
    return std::all_of(levels.begin(), levels.end(), isTopicLevel);
}

// Whether `prefix`, the section's `key`, is topic levels; else the section fails with why.
bool checkTopicPrefix(Section& section, const char* key, const QString& prefix) {
    if (isTopicPrefix(prefix)) {
        return true;
    }
    section.fail(QLatin1String(key),
                 QCoreApplication::translate("Bridge",
                                             "'%1' is not topic levels of letters, digits, '_', "
                                             "'.' and '-' separated by '/'")
                     .arg(prefix));
    return false;
}

// Whether the PEM key at `path` needs a pass phrase: OpenSSL would ask for one on the
// terminal, where a service has no one to answer.
bool isEncryptedKey(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(64 * 1024);
    return head.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----") ||
           head.contains("Proc-Type: 4,ENCRYPTED");
}

QString passwordIn(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QCoreApplication::translate("Bridge", "cannot read '%1'").arg(path);
        return QString();
    }
    // The first line, without its line end: files made with echo end in one.
    QByteArray first = file.readLine(4096);
    while (first.endsWith('\n') || first.endsWith('\r')) {
        first.chop(1);
    }
    if (first.isEmpty()) {
        *why = QCoreApplication::translate("Bridge", "'%1' holds no password").arg(path);
    }
    return QString::fromUtf8(first);
}

void readDiscovery(Section& section, BrokerConfig& broker) {
    const QString discovery = section.text(QStringLiteral("discovery"));
    if (!discovery.isEmpty() && discovery != QLatin1String("homeassistant")) {
        section.fail(QStringLiteral("discovery"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' is not homeassistant (the one discovery the bridge "
                                   "publishes)")
                         .arg(discovery));
        return;
    }
    broker.discovery = !discovery.isEmpty();
    const QString prefix = section.text(QStringLiteral("discovery_prefix"));
    if (prefix.isEmpty()) {
        return;
    }
    if (!broker.discovery) {
        section.fail(QStringLiteral("discovery_prefix"),
                     QCoreApplication::translate("Bridge",
                                                 "given, but there is no discovery=homeassistant"));
        return;
    }
    if (!checkTopicPrefix(section, "discovery_prefix", prefix)) {
        return;
    }
    broker.discoveryPrefix = prefix;
}

void readBroker(QSettings& settings, BrokerConfig& broker, const QString& configName,
                QString* why) {
    Section section(settings, QStringLiteral("broker"), why);
    if (!section.allowOnly({"url", "prefix", "client_id", "username", "password_file", "ca_file",
                            "cert_file", "key_file", "republish_s", "keepalive_s",
                            "connect_timeout_s", "discovery", "discovery_prefix"})) {
        return;
    }
    const QString url = section.required(QStringLiteral("url"));
    if (section.failed()) {
        return;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts")) ||
        !parsed.path().isEmpty() || !parsed.userInfo().isEmpty()) {
        section.fail(QStringLiteral("url"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' is not mqtt://HOST[:PORT] or mqtts://HOST[:PORT]")
                         .arg(url));
        return;
    }
    broker.tls = scheme == QLatin1String("mqtts");
    broker.host = parsed.host();
    broker.port = parsed.port(broker.tls ? 8883 : 1883);
    broker.prefix = section.text(QStringLiteral("prefix"), broker.prefix);
    if (!checkTopicPrefix(section, "prefix", broker.prefix)) {
        return;
    }
    // Two clients of one name push each other off the broker: the process makes it unique.
    broker.clientId =
        section.text(QStringLiteral("client_id"), QStringLiteral("lampbench-bridge-%1-%2-%3")
                                                      .arg(QHostInfo::localHostName(), configName)
                                                      .arg(QCoreApplication::applicationPid()));
    broker.username = section.text(QStringLiteral("username"));
    const QString passwordFile = section.readableFile(QStringLiteral("password_file"));
    if (section.failed()) {
        return;
    }
    if (!passwordFile.isEmpty()) {
        QString problem;
        broker.password = passwordIn(passwordFile, &problem);
        if (!problem.isEmpty()) {
            section.fail(QStringLiteral("password_file"), problem);
            return;
        }
        if (broker.username.isEmpty()) {
            section.fail(QStringLiteral("username"),
                         QCoreApplication::translate("Bridge", "missing: a password needs "
                                                               "a user name"));
            return;
        }
    }
    broker.caFile = section.readableFile(QStringLiteral("ca_file"));
    broker.certFile = section.readableFile(QStringLiteral("cert_file"));
    broker.keyFile = section.readableFile(QStringLiteral("key_file"));
    if (section.failed()) {
        return;
    }
    if (isEncryptedKey(broker.keyFile)) {
        section.fail(QStringLiteral("key_file"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' is encrypted: the bridge takes a key without a pass "
                                   "phrase (readable by its user alone)")
                         .arg(broker.keyFile));
        return;
    }
    if (broker.certFile.isEmpty() != broker.keyFile.isEmpty()) {
        section.fail(
            broker.certFile.isEmpty() ? QStringLiteral("cert_file") : QStringLiteral("key_file"),
            QCoreApplication::translate("Bridge",
                                        "missing: a client certificate needs both cert_file and "
                                        "key_file"));
        return;
    }
    if (!broker.tls && (!broker.caFile.isEmpty() || !broker.certFile.isEmpty())) {
        section.fail(QStringLiteral("url"),
                     QCoreApplication::translate("Bridge",
                                                 "certificates are given, but '%1' is not mqtts://")
                         .arg(url));
        return;
    }
    broker.republishSeconds = section.number(QStringLiteral("republish_s"), 60, 1, 86400);
    broker.keepAliveSeconds = section.number(QStringLiteral("keepalive_s"), 60, 5, 3600);
    broker.connectTimeoutSeconds = section.number(QStringLiteral("connect_timeout_s"), 10, 1, 600);
    readDiscovery(section, broker);
}

void readLine(QSettings& settings, const QString& group, LineConfig& line, QString* why) {
    Section section(settings, group, why);
    line.name = group.mid(kLinePrefix.size());
    if (!isTopicLevel(line.name) || line.name == QLatin1String("bridge")) {
        section.fail(QStringLiteral("name"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' is not a line name of letters, digits, '_', '.' and "
                                   "'-' (nor 'bridge', which the bridge's status uses)")
                         .arg(line.name));
        return;
    }
    if (!section.allowOnly(
            {"port", "period_ms", "baud", "read", "write", "write_expiry_ms", "unit"})) {
        return;
    }
    line.port = section.required(QStringLiteral("port"));
    if (section.failed()) {
        return;
    }
    if (!namesAPort(line.port)) {
        section.fail(QStringLiteral("port"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' names no device (a path, COMn or tcp:HOST:PORT)")
                         .arg(line.port));
        return;
    }
    line.periodMs = section.number(QStringLiteral("period_ms"), 1000, 50, 3600000);
    line.unit = section.number(QStringLiteral("unit"), 0, 1, 247);
    line.baud = section.number(QStringLiteral("baud"), 9600, 9600, 115200);
    line.writeExpiryMs = section.number(QStringLiteral("write_expiry_ms"), 5000, 100, 600000);
    if (!section.failed() && !isLineSpeed(line.baud)) {
        section.fail(
            QStringLiteral("baud"),
            QCoreApplication::translate("Bridge", "%1 is none of 9600, 19200, 38400, 57600, 115200")
                .arg(line.baud));
    }
    const QString reads = section.required(QStringLiteral("read"));
    if (section.failed()) {
        return;
    }
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& entry : reads.split(separators, Qt::SkipEmptyParts)) {
        QString problem;
        const auto points = pointsOf(entry, &problem);
        if (!points) {
            section.fail(QStringLiteral("read"), problem);
            return;
        }
        for (const Point& point : *points) {
            const bool known = std::any_of(line.points.begin(), line.points.end(),
                                           [&](const Point& p) { return p.name == point.name; });
            if (!known) {
                line.points << point;
            }
        }
    }
    for (const QString& entry :
         section.text(QStringLiteral("write")).split(separators, Qt::SkipEmptyParts)) {
        QString problem;
        const auto writables = writablesOf(entry, &problem);
        if (!writables) {
            section.fail(QStringLiteral("write"), problem);
            return;
        }
        line.writables << *writables;
    }
}

void readModbus(QSettings& settings, ModbusConfig& modbus, QString* why) {
    Section section(settings, QStringLiteral("modbus"), why);
    if (!section.allowOnly({"listen", "max_clients", "max_clients_per_address", "idle_s", "serial",
                            "baud", "parity", "stop_bits"})) {
        return;
    }
    const QString listen = section.text(QStringLiteral("listen"));
    modbus.serial = section.text(QStringLiteral("serial"));
    if (modbus.serial.startsWith(QLatin1String("tcp:"))) {
        section.fail(QStringLiteral("serial"),
                     QCoreApplication::translate(
                         "Bridge", "'%1' is no serial device (the bus is a device of this "
                                   "machine, such as /dev/ttyUSB1)")
                         .arg(modbus.serial));
        return;
    }
    if (listen.isEmpty() && modbus.serial.isEmpty()) {
        section.fail(QStringLiteral("listen"),
                     QCoreApplication::translate(
                         "Bridge", "missing: give listen= (Modbus TCP), serial= (Modbus RTU) "
                                   "or both"));
        return;
    }
    if (!listen.isEmpty()) {
        // libmodbus listens on IPv4 alone.
        const QString host = listen.section(QLatin1Char(':'), 0, -2);
        bool portOk = false;
        const uint port = listen.section(QLatin1Char(':'), -1).toUInt(&portOk);
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv4Protocol || !portOk || port < 1 ||
            port > 65535) {
            section.fail(QStringLiteral("listen"),
                         QCoreApplication::translate(
                             "Bridge", "'%1' is not IPV4-ADDRESS:PORT (0.0.0.0:1502 for every "
                                       "interface)")
                             .arg(listen));
            return;
        }
        modbus.tcp = true;
        modbus.host = QHostAddress(host).toString();
        modbus.port = static_cast<quint16>(port);
    }
    modbus.maxClients = section.number(QStringLiteral("max_clients"), 16, 1, 256);
    // Half the slots by default: one host that holds its connections open cannot take them
    // all.
    modbus.maxClientsPerAddress =
        section.number(QStringLiteral("max_clients_per_address"),
                       std::max(1, modbus.maxClients / 2), 1, modbus.maxClients);
    modbus.idleSeconds = section.number(QStringLiteral("idle_s"), 60, 1, 3600);
    // Modbus's own default for a serial line: 19200 baud, even parity, one stop bit.
    modbus.baud = section.number(QStringLiteral("baud"), 19200, 1200, 115200);
    static const QList<int> kBauds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (!section.failed() && !kBauds.contains(modbus.baud)) {
        section.fail(QStringLiteral("baud"),
                     QCoreApplication::translate("Bridge", "%1 is not one of 1200, 2400, 4800, "
                                                           "9600, 19200, 38400, 57600, 115200")
                         .arg(modbus.baud));
        return;
    }
    const QString parity = section.text(QStringLiteral("parity"), QStringLiteral("even"));
    static const QList<std::pair<QString, char>> kParities = {
        {QStringLiteral("none"), 'N'}, {QStringLiteral("even"), 'E'}, {QStringLiteral("odd"), 'O'}};
    const auto known = std::find_if(kParities.begin(), kParities.end(), [&](const auto& entry) {
        return entry.first == parity.toLower() ||
               QString(QLatin1Char(entry.second)) == parity.toUpper();
    });
    if (known == kParities.end()) {
        section.fail(
            QStringLiteral("parity"),
            QCoreApplication::translate("Bridge", "'%1' is not none, even or odd").arg(parity));
        return;
    }
    modbus.parity = known->second;
    // Without parity, RTU keeps the character's length with a second stop bit.
    modbus.stopBits =
        section.number(QStringLiteral("stop_bits"), modbus.parity == 'N' ? 2 : 1, 1, 2);
    if (!section.failed()) {
        modbus.enabled = true;
    }
}

void readSparkplug(QSettings& settings, SparkplugConfig& sparkplug, QString* why) {
    Section section(settings, QStringLiteral("sparkplug"), why);
    if (!section.allowOnly({"group_id", "edge_node_id", "primary_host_id"})) {
        return;
    }
    const auto id = [&](const char* key, bool required) {
        const QString value =
            required ? section.required(QLatin1String(key)) : section.text(QLatin1String(key));
        if (!section.failed() && !value.isEmpty() && !isTopicLevel(value)) {
            section.fail(QLatin1String(key),
                         QCoreApplication::translate(
                             "Bridge", "'%1' is not one topic level (letters, digits, _ . -)")
                             .arg(value));
        }
        return value;
    };
    sparkplug.groupId = id("group_id", true);
    sparkplug.edgeNodeId = id("edge_node_id", true);
    sparkplug.primaryHostId = id("primary_host_id", false);
    sparkplug.enabled = !section.failed();
}

// Each unit selects one line, and a unit needs a server.
QString unitProblem(const BridgeConfig& config) {
    QList<int> units;
    for (const LineConfig& line : config.lines) {
        if (line.unit == 0) {
            continue;
        }
        if (!config.modbus.enabled) {
            return QCoreApplication::translate(
                       "Bridge", "[line.%1] unit: there is no [modbus] section to serve it")
                .arg(line.name);
        }
        if (units.contains(line.unit)) {
            return QCoreApplication::translate("Bridge",
                                               "[line.%1] unit: %2 already selects another line")
                .arg(line.name)
                .arg(line.unit);
        }
        units << line.unit;
    }
    if (!config.modbus.serial.isEmpty()) {
        for (const LineConfig& line : config.lines) {
            const QString real = QFileInfo(config.modbus.serial).canonicalFilePath();
            if (line.port == config.modbus.serial ||
                (!real.isEmpty() && QFileInfo(line.port).canonicalFilePath() == real)) {
                return QCoreApplication::translate("Bridge",
                                                   "[modbus] serial: %1 is also [line.%2]'s port")
                    .arg(config.modbus.serial, line.name);
            }
        }
    }
    if (config.modbus.enabled && units.isEmpty()) {
        return QCoreApplication::translate(
            "Bridge", "[modbus]: no line has a unit (unit=1 in a [line.NAME])");
    }
    return QString();
}

// A section given twice, or a key twice in one section, which QSettings takes in silence,
// the last value winning: the refusal names both places, or is empty when there is none.
// Read as QSettings reads the file: ';' starts a comment, a line ending in a backslash goes on in
// the next; keys outside any section are refused elsewhere.
QString repeatIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QHash<QString, int> sections;
    QHash<QString, int> keys;
    QString section;
    bool continued = false;
    for (int number = 1; !file.atEnd(); ++number) {
        QString read = QString::fromUtf8(file.readLine());
        if (number == 1 && read.startsWith(QChar(0xFEFF))) {
            // A byte-order mark, as some editors write one: not part of the first line.
            read.remove(0, 1);
        }
        const QString line = read.trimmed();
        const bool wasContinued = continued;
        continued = line.endsWith(QLatin1Char('\\'));
        if (wasContinued || line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            continued = false;
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (const auto first = sections.constFind(section); first != sections.cend()) {
                return QCoreApplication::translate(
                           "Bridge", "%1:%2: [%3] again (first at %1:%4): a section is given once")
                    .arg(path, QString::number(number), section, QString::number(*first));
            }
            sections.insert(section, number);
            keys.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || section.isEmpty()) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        if (const auto first = keys.constFind(key); first != keys.cend()) {
            return QCoreApplication::translate(
                       "Bridge",
                       "%1:%2: [%3] %4 again (first at %1:%5): a key is given once in a section")
                .arg(path, QString::number(number), section, key, QString::number(*first));
        }
        keys.insert(key, number);
    }
    return QString();
}

} // namespace

namespace {

// What Qt says while it reads the file (a value it cannot make sense of), taken rather than
// printed: the refusal is the bridge's one line.
QStringList* g_qtSaid = nullptr;

void takeQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_qtSaid) {
        *g_qtSaid << message;
    }
}

std::optional<BridgeConfig> loadFrom(const QString& path, QString* why);

} // namespace

std::optional<BridgeConfig> loadBridgeConfig(const QString& path, QString* why) {
    QStringList qtSaid;
    g_qtSaid = &qtSaid;
    const QtMessageHandler before = qInstallMessageHandler(takeQtMessage);
    auto config = loadFrom(path, why);
    qInstallMessageHandler(before);
    g_qtSaid = nullptr;
    if (config && !qtSaid.isEmpty()) {
        *why = QCoreApplication::translate("Bridge", "%1: a value Qt cannot read: %2")
                   .arg(path, qtSaid.first());
        config.reset();
    }
    *why = escapedText(*why);
    return config;
}

namespace {

std::optional<BridgeConfig> loadFrom(const QString& path, QString* why) {
    why->clear();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *why = QCoreApplication::translate("Bridge", "%1: cannot read the configuration").arg(path);
        return std::nullopt;
    }
    if (const QString repeat = repeatIn(path); !repeat.isEmpty()) {
        *why = repeat;
        return std::nullopt;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        *why = QCoreApplication::translate("Bridge", "%1: not an INI file").arg(path);
        return std::nullopt;
    }
    BridgeConfig config;
    QString problem;
    const QStringList groups = settings.childGroups();
    if (!groups.contains(QLatin1String("broker"))) {
        problem = QStringLiteral("[broker]: missing");
    }
    for (const QString& group : groups) {
        if (!problem.isEmpty()) {
            break;
        }
        if (group == QLatin1String("broker")) {
            readBroker(settings, config.broker, info.completeBaseName(), &problem);
        } else if (group.startsWith(kLinePrefix)) {
            LineConfig line;
            readLine(settings, group, line, &problem);
            config.lines << line;
        } else if (group == QLatin1String("modbus")) {
            readModbus(settings, config.modbus, &problem);
        } else if (group == QLatin1String("sparkplug")) {
            readSparkplug(settings, config.sparkplug, &problem);
        } else {
            problem = QCoreApplication::translate(
                          "Bridge", "[%1]: unknown section (the bridge knows [broker], "
                                    "[line.NAME], [modbus] and [sparkplug])")
                          .arg(group);
        }
    }
    if (problem.isEmpty() && !settings.childKeys().isEmpty()) {
        problem = QCoreApplication::translate("Bridge", "%1: a key outside any section")
                      .arg(settings.childKeys().first());
    }
    if (problem.isEmpty() && config.lines.isEmpty()) {
        problem = QCoreApplication::translate("Bridge", "[line.NAME]: no line to serve");
    }
    if (problem.isEmpty()) {
        problem = unitProblem(config);
    }
    if (!problem.isEmpty()) {
        *why = QStringLiteral("%1: %2").arg(path, problem);
        return std::nullopt;
    }
    return config;
}

} // namespace
