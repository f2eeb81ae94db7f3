// SPDX-License-Identifier: MIT
#include "cli/Ports.h"

#include "cli/ConsoleText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

QString portLine(const SerialPortEntry& port, bool json) {
    if (json) {
        const QJsonObject object{{QStringLiteral("device"), port.device},
                                 {QStringLiteral("description"), port.description},
                                 {QStringLiteral("manufacturer"), port.manufacturer},
                                 {QStringLiteral("serialNumber"), port.serialNumber},
                                 {QStringLiteral("stableName"), port.stableName}};
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    QStringList facts;
    if (!port.description.isEmpty()) {
        facts << port.description;
    }
    if (!port.manufacturer.isEmpty()) {
        facts << QStringLiteral("maker ") + port.manufacturer;
    }
    if (!port.serialNumber.isEmpty()) {
        facts << QCoreApplication::translate("Cli", "serial number ") + port.serialNumber;
    }
    if (!port.stableName.isEmpty()) {
        facts << QCoreApplication::translate("Cli", "stable name ") + port.stableName;
    }
    return facts.isEmpty() ? port.device
                           : port.device + QStringLiteral("  ") + facts.join(QStringLiteral(", "));
}

int runPorts(bool json) {
    const QList<SerialPortEntry> ports = serialPortsPresent();
    if (ports.isEmpty()) {
        writeLine(stderr,
                  QCoreApplication::translate("Cli", "lampbench-cli: no serial port found"));
    }
    for (const SerialPortEntry& port : ports) {
        writeLine(stdout, portLine(port, json));
    }
    return 0;
}
