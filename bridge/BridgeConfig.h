// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/LinePoints.h"

#include <QList>
#include <QString>
#include <optional>

// Where the bridge publishes, as the [broker] section of its configuration says.
struct BrokerConfig {
    QString host;
    int port = 1883;
    bool tls = false; // mqtts://
    QString prefix = QStringLiteral("lampbench");
    QString clientId;
    QString username;
    QString password; // read from password_file; never shown
    QString caFile;   // empty: the system's certificate authorities
    QString certFile;
    QString keyFile;
    int republishSeconds = 60;
    int keepAliveSeconds = 60;
    // A connection that has no CONNACK this long after it was begun is given up and tried
    // again, however long the keep-alive.
    int connectTimeoutSeconds = 10;
    // discovery=homeassistant: the lines' devices announced to Home Assistant, retained.
    bool discovery = false;
    QString discoveryPrefix = QStringLiteral("homeassistant");
};

// One controller's line, a [line.NAME] section.
struct LineConfig {
    QString name;
    QString port; // as --port takes it: a device, COMn or tcp:HOST:PORT
    int periodMs = 1000;
    int baud = 9600;
    int writeExpiryMs = 5000; // a write not started this long after it came is not carried out
    QList<Point> points;
    QList<Writable> writables;
    int unit = 0; // the Modbus unit identifier that selects the line; 0: not served
};

// The Modbus servers, as the [modbus] section says: TCP with `listen`, RTU with `serial`,
// either or both, over the same lines; no section, no server.
struct ModbusConfig {
    bool enabled = false; // a [modbus] section
    bool tcp = false;     // listen= given
    QString host;         // an IPv4 address; 0.0.0.0 for every interface
    quint16 port = 502;
    int maxClients = 16;
    int maxClientsPerAddress = 8; // of them, how many one client address may hold
    int idleSeconds = 60;         // a client that sends nothing this long, or stops reading, goes
    // Modbus RTU on a serial device: empty, none. 8 data bits always, as RTU has them.
    QString serial;
    int baud = 19200;
    char parity = 'E'; // 'N', 'E' or 'O'
    int stopBits = 1;
};

// The bridge as a Sparkplug B edge node, as the [sparkplug] section says; no section, none.
struct SparkplugConfig {
    bool enabled = false;
    QString groupId;
    QString edgeNodeId;
    QString primaryHostId; // empty: births as soon as the broker takes the connection
};

struct BridgeConfig {
    BrokerConfig broker;
    QList<LineConfig> lines;
    ModbusConfig modbus;
    SparkplugConfig sparkplug;
};

// Reads the INI file at `path` (read with QSettings, so that the same keys serve every
// platform) and the files it names. Nothing, with `why` set to one line naming the file,
// section and key at fault, for a file that cannot be read, an unknown section or key, a
// missing or malformed value, an unknown device, or a password given anywhere else than in
// a password file.
std::optional<BridgeConfig> loadBridgeConfig(const QString& path, QString* why);
