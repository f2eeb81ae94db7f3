// SPDX-License-Identifier: MIT
#include "tests/support/CliRun.h"

#include <QProcess>

CliRun runProgram(const QString& program, const QStringList& arguments,
                  const QStringList& environment) {
    QProcess process;
    if (!environment.isEmpty()) {
        process.setEnvironment(QProcess::systemEnvironment() + environment);
    }
    process.start(program, arguments);
    CliRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
