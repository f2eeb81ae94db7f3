// SPDX-License-Identifier: MIT
#include "cli/Commands.h"

#include "cli/ConsoleText.h"
#include "cli/ResultLine.h"
#include "link/ByteCommands.h"
#include "link/Hex.h"
#include "link/MemorySpans.h"
#include "link/MessageTexts.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void printLine(const QString& line) {
    writeLine(stdout, line);
}

int failed(const Outcome& outcome, const QList<Target>& targets) {
    reportFailure(failureText(outcome, targets));
    return 1;
}

int runRead(const CliRequest& request, MSComm& port) {
    std::vector<Span> spans;
    for (const Target& target : request.targets) {
        spans.push_back(target.span);
    }
    MemoryImage image;
    const Outcome outcome = readPlan(port, planReads(spans), image);
    if (!outcome.ok()) {
        return failed(outcome, request.targets);
    }
    for (const Target& target : request.targets) {
        printLine(resultLine(target, *image.bytesOf(target.span), request.json));
    }
    return 0;
}

int done(const Outcome& outcome, const CliRequest& request, const QString& command,
         const QString& label, const QString& address) {
    if (!outcome.ok()) {
        return failed(outcome, request.targets);
    }
    printLine(doneLine(command, label, address, request.json));
    return 0;
}

} // namespace

void reportFailure(const QString& text) {
    writeLine(stderr, QStringLiteral("lampbench-cli: ") + text);
}

QString failureText(Outcome outcome, const QList<Target>& targets) {
    if (outcome.kind == Outcome::Kind::Refused && outcome.command.rfind("E", 0) == 0) {
        QStringList names;
        for (const Target& target : targets) {
            if (target.span.extended) {
                names << target.label;
            }
        }
        outcome.detail = names.join(QStringLiteral(", ")).toStdString();
    }
    const std::string text = outcomeText(outcome);
    if (text.empty()) {
        return QCoreApplication::translate("Cli", "the controller's answer held no valid data");
    }
    return QString::fromStdString(text);
}

int runCommand(const CliRequest& request, MSComm& port) {
    switch (request.command) {
    case CliRequest::Command::Read:
        return runRead(request, port);
    case CliRequest::Command::Write: {
        const Target& target = request.targets.first();
        const QString address = QString::fromStdString(hexAddress(target.span.address));
        return done(writeSpan(port, target.span, request.data), request, QStringLiteral("write"),
                    target.label, address);
    }
    case CliRequest::Command::On:
    case CliRequest::Command::Off: {
        const QString& name = request.names.first();
        const std::string& address = request.forceAddress;
        const bool on = request.command == CliRequest::Command::On;
        return done(forceBit(port, address, on), request,
                    on ? QStringLiteral("on") : QStringLiteral("off"), name.toUpper(),
                    QString::fromStdString(address));
    }
    case CliRequest::Command::Watch:
    case CliRequest::Command::Probe:
    case CliRequest::Command::Ports:
        break;
    }
    return 2;
}
