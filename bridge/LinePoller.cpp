// SPDX-License-Identifier: MIT
#include "bridge/LinePoller.h"

#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/ExchangeWatch.h"
#include "link/MessageTexts.h"
#include "platform/MSComm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>

namespace {

QString failureText(const Outcome& outcome) {
    const std::string text = outcomeText(outcome);
    return QString::fromStdString(text.empty() ? outcomeWords(outcome) : text);
}

// A write sent and not answered as it should may still have been carried out: a controller
// that answers late does what it was asked. A NAK, or a line that failed before sending,
// says it was not.
QString writeFailureText(const Outcome& outcome) {
    if (outcome.kind == Outcome::Kind::TimedOut || outcome.kind == Outcome::Kind::BadAnswer) {
        return QCoreApplication::translate(
                   "Bridge", "not confirmed: the controller may have carried it out (%1)")
            .arg(failureText(outcome));
    }
    return failureText(outcome);
}

bool within(const Span& part, const Span& frame) {
    return part.extended == frame.extended && part.address >= frame.address &&
           part.end() <= frame.end();
}

// A failure of the line itself, not of one command: the controller or its adapter is not
// answering as it should.
bool lineFailed(const Outcome& outcome) {
    return !outcome.ok() && outcome.kind != Outcome::Kind::Refused;
}

} // namespace

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LinePoller::LinePoller(const LineConfig& line)
    : m_line(line) {
}

LinePoller::~LinePoller() = default;

void LinePoller::start() {
    setExchangeWatch([this](const Outcome& outcome, std::chrono::microseconds took) {
        m_health.count(outcome, took);
    });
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
    m_tick = steadyMs();
    QElapsedTimer took;
    took.start();
    LineReading reading;
    reading.online = true;
    reading.data.resize(m_line.points.size());
    reading.pointErrors.resize(m_line.points.size());
    MemoryImage image;
    bool anyRead = false;
    QString refusal;
    for (const Span& frame : m_plan) {
        if (m_stopping) {
            return;
        }
        const Outcome outcome = readPlan(*m_port, {frame}, image);
        m_tick = steadyMs();
        if (outcome.kind == Outcome::Kind::Refused) {
            if (refusal.isEmpty()) {
                refusal = failureText(outcome);
            }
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
        anyRead = true;
    }
    if (reading.online && !anyRead) {
        // A controller that refuses every read tells nothing of the plant.
        reading.online = false;
        reading.cause = refusal;
    }
    setDown(reading.online ? QString() : reading.cause);
    reading.ts = messageTime();
    reading.stats = healthJson(m_health.sinceStart(), m_health.lastFailure());
    for (qsizetype i = 0; i < m_line.points.size(); ++i) {
        if (const auto data = image.bytesOf(m_line.points[i].span)) {
            reading.data[i] = QByteArray::fromStdString(*data);
        }
    }
    emit read(reading);
    m_next->start(static_cast<int>(std::max<qint64>(0, m_line.periodMs - took.elapsed())));
}

QString LinePoller::notNow(qint64 arrivedMs) const {
    if (steadyMs() - arrivedMs > m_line.writeExpiryMs) {
        return QCoreApplication::translate(
                   "Bridge", "expired: not carried out, as it could not start within %1 ms "
                             "of its arrival")
            .arg(m_line.writeExpiryMs);
    }
    std::lock_guard lock(m_downMutex);
    if (!m_down.isEmpty()) {
        return QCoreApplication::translate("Bridge",
                                           "not carried out: the line does not answer (%1)")
            .arg(m_down);
    }
    return QString();
}

void LinePoller::setDown(const QString& cause) {
    std::lock_guard lock(m_downMutex);
    m_down = cause;
}

void LinePoller::write(const LineWrite& write) {
    if (m_stopping) {
        return;
    }
    if (const QString why = notNow(write.arrivedMs); !why.isEmpty()) {
        emit written(write, why);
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
    m_tick = steadyMs();
    if (lineFailed(outcome)) {
        setDown(failureText(outcome));
    }
    emit written(write, outcome.ok() ? QString() : writeFailureText(outcome));
}

void LinePoller::runQueued(qint64 arrivedMs, const std::function<Outcome(MSComm*)>& job) {
    if (m_stopping || !notNow(arrivedMs).isEmpty()) {
        job(nullptr);
        return;
    }
    const Outcome outcome = job(m_port.get());
    m_tick = steadyMs();
    if (lineFailed(outcome)) {
        setDown(failureText(outcome));
    }
}

void LinePoller::stop() {
    m_stopping = true;
    setExchangeWatch({});
    if (m_next) {
        m_next->stop();
    }
    if (m_port) {
        m_port->setKeepConnection(false);
        m_port.reset();
    }
    thread()->quit();
}
