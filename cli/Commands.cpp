// SPDX-License-Identifier: MIT
#include "cli/Commands.h"

#include "cli/CliDevices.h"
#include "cli/ResultLine.h"
#include "link/ByteCommands.h"
#include "link/MessageTexts.h"

#include <cstdio>

namespace {

void printLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

int failed(const Outcome& outcome) {
    reportFailure(failureText(outcome));
    return 1;
}

int runRead(const CliRequest& request, MSComm& port) {
    const QString& name = request.names.first();
    const ByteDevice device = *byteDevice(name);
    const Outcome outcome = readBytes(port, device.address, request.count);
    if (!outcome.ok()) {
        return failed(outcome);
    }
    const std::string data = dataOf(outcome);
    for (int i = 0; i < request.count; ++i) {
        const int value =
            QString::fromStdString(data.substr(2 * std::size_t(i), 2)).toInt(nullptr, 16);
        printLine(
            byteLine(byteLabel(name, i), byteAddress(device.address, i), value, request.json));
    }
    return 0;
}

int done(const Outcome& outcome, const CliRequest& request, const QString& command,
         const QString& label, const std::string& address) {
    if (!outcome.ok()) {
        return failed(outcome);
    }
    printLine(doneLine(command, label, QString::fromStdString(address), request.json));
    return 0;
}

} // namespace

void reportFailure(const QString& text) {
    std::fprintf(stderr, "lampbench-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString failureText(const Outcome& outcome) {
    const std::string text = outcomeText(outcome);
    if (text.empty()) {
        return QStringLiteral("the controller's answer held no valid data");
    }
    return QString::fromStdString(text);
}

int runCommand(const CliRequest& request, MSComm& port) {
    const QString& name = request.names.first();
    switch (request.command) {
    case CliRequest::Command::Read:
        return runRead(request, port);
    case CliRequest::Command::Write: {
        const ByteDevice device = *byteDevice(name);
        const std::string data = QStringLiteral("%1")
                                     .arg(request.value, 2, 16, QLatin1Char('0'))
                                     .toUpper()
                                     .toStdString();
        return done(writeBytes(port, device.address, data), request, QStringLiteral("write"),
                    device.label, device.address);
    }
    case CliRequest::Command::On:
    case CliRequest::Command::Off: {
        const std::string address = *bitDevice(name);
        const bool on = request.command == CliRequest::Command::On;
        return done(forceBit(port, address, on), request,
                    on ? QStringLiteral("on") : QStringLiteral("off"), name.toUpper(), address);
    }
    case CliRequest::Command::Watch:
        break;
    }
    return 2;
}
