// SPDX-License-Identifier: MIT
// lampbench-cli: the controller's bytes and bits from a shell or a script, no display
// needed. See lampbench-cli --help.

#include "cli/CliRequest.h"
#include "cli/Commands.h"
#include "cli/Ports.h"
#include "cli/Probe.h"
#include "cli/Watch.h"
#include "language/RunLanguage.h"
#include "link/ApplyLineSettings.h"
#include "link/Trace.h"
#include "platform/MSComm.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    installProgramTranslations(app, runLanguage(QCoreApplication::arguments()));
    const ParsedCli parsed = parseCli(QCoreApplication::arguments());
    if (parsed.exitStatus) {
        return *parsed.exitStatus;
    }
    const CliRequest& request = parsed.request;
    if (request.command == CliRequest::Command::Ports) {
        return runPorts(request.json);
    }
    if (request.trace) {
        traceToStandardError();
    }
    MSComm port;
    applyLineSettings(port);
    setLineSpeed(port, request.baud);
    port.setDeviceChoice(request.port.value_or(QString()));
    switch (request.command) {
    case CliRequest::Command::Watch:
        return runWatch(request, port);
    case CliRequest::Command::Probe:
        return runProbe(request, port);
    default:
        return runCommand(request, port);
    }
}
