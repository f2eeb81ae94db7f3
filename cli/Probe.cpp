// SPDX-License-Identifier: MIT
#include "cli/Probe.h"

#include "cli/Commands.h"
#include "cli/ConsoleText.h"
#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/Exchange.h"
#include "link/MemorySpans.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

constexpr char kEnq = '\x05';

bool answersAt(MSComm& port, int baud) {
    setLineSpeed(port, baud);
    // The controller answers ENQ with ACK, and a read of the output byte with a frame.
    return exchange(port, std::string(1, kEnq), ReplyScanner::acknowledgement()).ok() &&
           readBytes(port, "00A0", 1).ok();
}

} // namespace

int runProbe(const CliRequest& request, MSComm& port) {
    for (const int baud : kLineSpeeds) {
        if (!answersAt(port, baud)) {
            continue;
        }
        // D8000, the watchdog time, is there on every FX3U-class controller.
        MemoryImage image;
        const bool extended = readPlan(port, {Span{true, 0x8000, 2}}, image).ok();
        const QString line =
            request.json ? QString::fromUtf8(
                               QJsonDocument(QJsonObject{{QStringLiteral("baud"), baud},
                                                         {QStringLiteral("extended"), extended}})
                                   .toJson(QJsonDocument::Compact))
                         : QCoreApplication::translate(
                               "Cli", "answers at %1 baud; extended commands (FX3U/FX3G): %2")
                               .arg(baud)
                               .arg(extended ? QCoreApplication::translate("Cli", "yes")
                                             : QCoreApplication::translate("Cli", "no"));
        writeLine(stdout, line);
        return 0;
    }
    reportFailure(QCoreApplication::translate(
        "Cli", "nothing answered at 9600, 19200, 38400, 57600 or 115200 baud"));
    return 1;
}
