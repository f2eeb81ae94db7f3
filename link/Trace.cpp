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

ExchangeTrace::ExchangeTrace(const std::string& device)
    : m_on(lcLink().isDebugEnabled()) {
    if (m_on) {
        m_device = QString::fromStdString(device);
    }
}

void ExchangeTrace::sent(const std::string& frame) {
    if (!m_on) {
        return;
    }
    m_sent = true;
    line(QStringLiteral("> ") + hexDump(frame));
}

void ExchangeTrace::received(const std::string& chars) {
    if (!m_on) {
        return;
    }
    const std::size_t room = kShownBytes - m_received.size();
    m_received += chars.substr(0, room);
    m_more += chars.size() > room ? chars.size() - room : 0;
}

void ExchangeTrace::discarded(const std::string& chars) {
    if (!m_on) {
        return;
    }
    QString text = QStringLiteral("discarded ") + hexDump(chars.substr(0, kShownBytes));
    if (chars.size() > kShownBytes) {
        text += QStringLiteral(" (and %1 more bytes)").arg(chars.size() - kShownBytes);
    }
    line(text);
}

void ExchangeTrace::finish(const Outcome& outcome) {
    if (!m_on) {
        return;
    }
    if (m_sent) {
        QString text =
            m_received.empty() ? QStringLiteral("<") : QStringLiteral("< ") + hexDump(m_received);
        if (m_more > 0) {
            text += QStringLiteral(" (and %1 more bytes)").arg(m_more);
        }
        line(text);
    }
    line(QString::fromStdString(outcomeWords(outcome)));
}

void ExchangeTrace::line(const QString& text) const {
    qCDebug(lcLink).noquote() << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                              << m_device << text;
}

QString hexDump(const std::string& bytes) {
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
