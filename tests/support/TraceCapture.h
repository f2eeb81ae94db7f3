// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QtMessageHandler>
#include <optional>

// Turns the frame trace on (unless `turnOn` is false: to see that nothing comes when it is
// off) and keeps its lines while it lives, instead of writing them.
class TraceCapture {
public:
    explicit TraceCapture(bool turnOn = true);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The lines traced so far, as they came.
    QStringList lines() const;

private:
    QtMessageHandler m_previous;
    bool m_turnedOn;
};

// A trace line without the time it starts with: "DEVICE > 02 30 ..."; nothing when it has no
// time in front.
std::optional<QString> untimed(const QString& line);
