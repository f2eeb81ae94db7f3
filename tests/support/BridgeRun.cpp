// SPDX-License-Identifier: MIT
#include "tests/support/BridgeRun.h"

#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

BridgeRun::BridgeRun(const QString& program, const QString& config, const QStringList& options,
                     const QStringList& environment) {
    m_path = m_dir.filePath(QStringLiteral("bridge.ini"));
    QFile file(m_path);
    file.open(QIODevice::WriteOnly);
    file.write(config.toUtf8());
    file.close();
    if (!environment.isEmpty()) {
        m_process.setEnvironment(QProcess::systemEnvironment() + environment);
    }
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

QString BridgeRun::saidSoFar() {
    m_err += QString::fromUtf8(m_process.readAllStandardError());
    return m_err;
}

bool BridgeRun::waitToSay(const QString& text, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!saidSoFar().contains(text)) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            return saidSoFar().contains(text);
        }
        m_process.waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
    return true;
}

QRegularExpressionMatch BridgeRun::waitToSayMatching(const QRegularExpression& pattern,
                                                     qsizetype from, int ms) {
    const QDeadlineTimer deadline(ms);
    for (;;) {
        const QRegularExpressionMatch match = pattern.match(saidSoFar(), from);
        if (match.hasMatch() || deadline.hasExpired() || m_process.state() != QProcess::Running) {
            return match;
        }
        m_process.waitForReadyRead(20);
        QCoreApplication::processEvents();
    }
}

int BridgeRun::exitStatus() {
    if (!m_process.waitForFinished(15000) || m_process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return m_process.exitCode();
}
