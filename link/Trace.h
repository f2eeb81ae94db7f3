// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

#include <QLoggingCategory>
#include <QString>
#include <string>

// The frame trace: `lampbench.link` at debug level, off unless asked for
// (--trace, or QT_LOGGING_RULES="lampbench.link.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Turns the trace on and writes its lines to standard error as they are, one a line, for
// --trace. Other messages go on to the handler that was there before.
void traceToStandardError();

// The trace of one exchange: a line for the frame sent (">"), one for every character
// received ("<"), each byte as two hex digits, then its outcome. Every line starts with the
// time to the millisecond and the device. When the trace is off, nothing is kept or written.
class ExchangeTrace {
public:
    // The trace of an exchange on the device that `port` opens next.
    explicit ExchangeTrace(const MSComm& port);
    void sent(const std::string& frame);
    void received(const std::string& chars);
    // Writes the received line, if anything was sent, and then `outcome`.
    void finish(const QString& outcome);
    // Writes the outcome of an exchange whose port did not open: the cause in a few words,
    // and the system's own for a cause without them.
    void openFailed(PortFailure failure, const QString& detail);

private:
    void line(const QString& text) const;

    bool m_on;
    bool m_sent = false;
    QString m_device;
    std::string m_received;
};

// "02 30 41": every byte in hex, two digits each, separated by spaces.
QString hexBytes(const std::string& bytes);
