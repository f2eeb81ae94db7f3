// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

#include <QLoggingCategory>
#include <QString>
#include <string>

// The frame trace: `lampbench.link` at debug level, off unless asked for
// (--trace, or QT_LOGGING_RULES="lampbench.link.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Turns the trace on and writes its lines to standard error as they are, one a line, for
// --trace. Other messages go on to the handler that was there before.
void traceToStandardError();

// The trace of one exchange: a line for the frame sent (">"), one for the characters
// received ("<") and one for what was discarded before sending, each byte as two hex digits, then
// its outcome in a few words. Every line starts with the time to the millisecond and the device.
// The received line shows the first kShownBytes and says how many more came, so that a peer that
// never stops sending cannot make the trace grow. When the trace is off, nothing is kept or
// written.
class ExchangeTrace {
public:
    explicit ExchangeTrace(const std::string& device);
    void sent(const std::string& frame);
    void received(const std::string& chars);
    // Characters of an earlier, failed exchange that were thrown away before the frame went
    // out: a line of their own ("discarded").
    void discarded(const std::string& chars);
    // Writes the received line, if anything was sent, and then the outcome.
    void finish(const Outcome& outcome);

    static constexpr std::size_t kShownBytes = 256;

private:
    void line(const QString& text) const;

    bool m_on;
    bool m_sent = false;
    QString m_device;
    std::string m_received;
    std::size_t m_more = 0;
};

// "02 30 41": every byte in hex, two digits each, separated by spaces.
QString hexDump(const std::string& bytes);
