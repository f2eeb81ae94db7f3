// SPDX-License-Identifier: MIT
#include "recording/LineWatch.h"

#include "platform/MSComm.h"

LineWatch::LineWatch(const MSComm& port, QObject* parent)
    : QObject(parent)
    , m_port(port) {
    m_previous = setExchangeWatch([this](const Outcome& outcome, std::chrono::microseconds took) {
        m_health.count(outcome, took);
        m_device = QString::fromStdString(outcome.device);
        emit changed();
    });
}

LineWatch::~LineWatch() {
    setExchangeWatch(std::move(m_previous));
}

QString LineWatch::port() const {
    return m_device.isEmpty() ? m_port.deviceChoice() : m_device;
}

QString LineWatch::speed() const {
    return QString::fromStdString(m_port.Settings()).section(QLatin1Char(','), 0, 0);
}

void LineWatch::reset() {
    m_health.reset();
    emit changed();
}
