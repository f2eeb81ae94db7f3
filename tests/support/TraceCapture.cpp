// SPDX-License-Identifier: MIT
#include "tests/support/TraceCapture.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

QStringList g_lines;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QLatin1String(context.category) == QLatin1String("lampbench.link")) {
        g_lines << text;
    }
}

} // namespace

TraceCapture::TraceCapture(bool turnOn)
    : m_turnedOn(turnOn) {
    g_lines.clear();
    if (turnOn) {
        QLoggingCategory::setFilterRules(QStringLiteral("lampbench.link.debug=true"));
    }
    m_previous = qInstallMessageHandler(collect);
}

TraceCapture::~TraceCapture() {
    qInstallMessageHandler(m_previous);
    if (m_turnedOn) {
        QLoggingCategory::setFilterRules(QString());
    }
    g_lines.clear();
}

QStringList TraceCapture::lines() const {
    return g_lines;
}

std::optional<QString> untimed(const QString& line) {
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    const auto match = time.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return line.mid(match.capturedLength());
}
