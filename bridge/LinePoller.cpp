// SPDX-License-Identifier: MIT
#include "bridge/LinePoller.h"

#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/MessageTexts.h"
#include "platform/MSComm.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

QString failureText(const Outcome& outcome) {
    const std::string text = outcomeText(outcome);
    return QString::fromStdString(text.empty() ? outcomeWords(outcome) : text);
}

bool within(const Span& part, const Span& frame) {
    return part.extended == frame.extended && part.address >= frame.address &&
           part.end() <= frame.end();
}

} // namespace

LinePoller::LinePoller(const LineConfig& line)
    : m_line(line) {
}

LinePoller::~LinePoller() = default;

void LinePoller::start() {
    m_port = std::make_unique<MSComm>();
    applyLineSettings(*m_port);
    setLineSpeed(*m_port, m_line.baud);
    m_port->setDeviceChoice(m_line.port);
    m_port->setKeepConnection(true);
    std::vector<Span> spans;
    for (const Point& point : m_line.points) {
        spans.push_back(point.span);
    }
    m_plan = planReads(spans);
    m_next = new QTimer(this);
    m_next->setSingleShot(true);
    m_next->setTimerType(Qt::PreciseTimer);
    connect(m_next, &QTimer::timeout, this, &LinePoller::round);
    m_next->start(0);
}

void LinePoller::round() {
    QElapsedTimer took;
    took.start();
    LineReading reading;
    reading.online = true;
    reading.data.resize(m_line.points.size());
    reading.pointErrors.resize(m_line.points.size());
    MemoryImage image;
    for (const Span& frame : m_plan) {
        if (m_stopping) {
            return;
        }
        const Outcome outcome = readPlan(*m_port, {frame}, image);
        if (outcome.kind == Outcome::Kind::Refused) {
            // The controller is there, but has no such devices (the extended ones of an
            // FX2N): the others go on.
            Outcome named = outcome;
            for (qsizetype i = 0; i < m_line.points.size(); ++i) {
                if (within(m_line.points[i].span, frame)) {
                    named.detail = m_line.points[i].name.toStdString();
                    reading.pointErrors[i] = failureText(named);
                }
            }
            continue;
        }
        if (!outcome.ok()) {
            // The line does not answer as it should: the rest of the round would only wait
            // out its time-outs.
            reading.online = false;
            reading.cause = failureText(outcome);
            break;
        }
    }
    reading.ts = messageTime();
    for (qsizetype i = 0; i < m_line.points.size(); ++i) {
        if (const auto data = image.bytesOf(m_line.points[i].span)) {
            reading.data[i] = QByteArray::fromStdString(*data);
        }
    }
    emit read(reading);
    m_next->start(static_cast<int>(std::max<qint64>(0, m_line.periodMs - took.elapsed())));
}

void LinePoller::write(const LineWrite& write) {
    if (m_stopping) {
        return;
    }
    const Writable& target = write.target;
    Outcome outcome;
    if (target.isBit()) {
        outcome = forceBit(*m_port, target.forceAddress, write.on);
    } else {
        const Span span{target.word.extended, target.word.address,
                        static_cast<int>(write.hexData.size() / 2)};
        outcome = writeSpan(*m_port, span, write.hexData);
    }
    emit written(write, outcome.ok() ? QString() : failureText(outcome));
}

void LinePoller::runQueued(const std::function<void(MSComm*)>& job) {
    job(m_stopping ? nullptr : m_port.get());
}

void LinePoller::stop() {
    m_stopping = true;
    if (m_next) {
        m_next->stop();
    }
    if (m_port) {
        m_port->setKeepConnection(false);
        m_port.reset();
    }
    thread()->quit();
}
