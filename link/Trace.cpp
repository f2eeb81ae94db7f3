// SPDX-License-Identifier: MIT
#include "link/Trace.h"

#include <QTime>
#include <cstdio>

Q_LOGGING_CATEGORY(lcLink, "lampbench.link", QtWarningMsg)

namespace {

QtMessageHandler g_otherMessages = nullptr;

void traceLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && qstrcmp(context.category, lcLink().categoryName()) == 0) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    if (g_otherMessages) {
        g_otherMessages(type, context, text);
    }
}

} // namespace

void traceToStandardError() {
    QLoggingCategory::setFilterRules(QStringLiteral("lampbench.link.debug=true"));
    g_otherMessages = qInstallMessageHandler(traceLine);
}

ExchangeTrace::ExchangeTrace(const MSComm& port)
    : m_on(lcLink().isDebugEnabled()) {
    if (m_on) {
        m_device = port.device();
    }
}

void ExchangeTrace::sent(const std::string& frame) {
    if (!m_on) {
        return;
    }
    m_sent = true;
    line(QStringLiteral("> ") + hexBytes(frame));
}

void ExchangeTrace::received(const std::string& chars) {
    if (m_on) {
        m_received += chars;
    }
}

void ExchangeTrace::finish(const QString& outcome) {
    if (!m_on) {
        return;
    }
    if (m_sent) {
        line(m_received.empty() ? QStringLiteral("<")
                                : QStringLiteral("< ") + hexBytes(m_received));
    }
    line(outcome);
}

void ExchangeTrace::openFailed(PortFailure failure, const QString& detail) {
    if (!m_on) {
        return;
    }
    QString cause = QString::fromLatin1(failureCause(failure));
    if (failure == PortFailure::Other && !detail.isEmpty()) {
        cause += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    finish(QStringLiteral("open failure: ") + cause);
}

void ExchangeTrace::line(const QString& text) const {
    qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                              << m_device << text;
}

QString hexBytes(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (const char c : bytes) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += QStringLiteral("%1")
                    .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'))
                    .toUpper();
    }
    return text;
}
