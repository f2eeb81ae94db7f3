// SPDX-License-Identifier: MIT
#include "tests/support/BridgeRun.h"

#include "tests/support/LoopbackServer.h"

#include <QFile>

BridgeRun::BridgeRun(const QString& program, const QString& config, const QStringList& options) {
    m_path = m_dir.filePath(QStringLiteral("bridge.ini"));
    QFile file(m_path);
    file.open(QIODevice::WriteOnly);
    file.write(config.toUtf8());
    file.close();
    m_process.start(program, options + QStringList{m_path});
    m_process.waitForStarted();
}

BridgeRun::~BridgeRun() {
    stop();
}

QString BridgeRun::stop() {
    stopProcess(m_process);
    m_err += QString::fromUtf8(m_process.readAllStandardError());
    return m_err;
}

int BridgeRun::exitStatus() {
    if (!m_process.waitForFinished(15000) || m_process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return m_process.exitCode();
}
