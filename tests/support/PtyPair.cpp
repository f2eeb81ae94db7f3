// SPDX-License-Identifier: MIT
#include "tests/support/PtyPair.h"

#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

PtyPair::PtyPair(const QString& folder)
    : m_bus(folder + QStringLiteral("/bus"))
    , m_master(folder + QStringLiteral("/master")) {
}

PtyPair::~PtyPair() {
    stop();
}

QString PtyPair::start() {
    const QString socat = systemProgram(QStringLiteral("socat"));
    if (socat.isEmpty()) {
        return QStringLiteral("socat is not installed (apt install socat)");
    }
    // It says which ptys it made, which the links tell as well.
    m_socat.setStandardErrorFile(QProcess::nullDevice());
    m_socat.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"),
                          QStringLiteral("pty,raw,echo=0,link=") + m_bus,
                          QStringLiteral("pty,raw,echo=0,link=") + m_master});
    if (!m_socat.waitForStarted(10000)) {
        return QStringLiteral("socat did not start: ") + m_socat.errorString();
    }
    const QDeadlineTimer deadline(20000);
    while (!(QFileInfo::exists(m_bus) && QFileInfo::exists(m_master))) {
        if (deadline.hasExpired() || m_socat.state() != QProcess::Running) {
            return QStringLiteral("socat made no pty pair at ") + m_bus;
        }
        m_socat.waitForFinished(10);
        QCoreApplication::processEvents();
    }
    return QString();
}

void PtyPair::stop() {
    if (m_socat.state() != QProcess::NotRunning) {
        stopProcess(m_socat);
    }
}
