// SPDX-License-Identifier: MIT
#include "platform/MSComm.h"

#include "platform/ComPort.h"
#include "platform/NativeSerialTransport.h"
#include "platform/SerialPortList.h"
#include "platform/TcpAddress.h"
#include "platform/TcpTransportMaker.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>

MSComm::MSComm()
    : m_serial(std::make_unique<NativeSerialTransport>()) {
}

MSComm::MSComm(const QString& device)
    : MSComm() {
    m_choice = device;
}

MSComm::MSComm(DeviceFolder folder)
    : MSComm() {
    m_deviceFolder = std::move(folder.path);
}

MSComm::~MSComm() = default;

bool MSComm::setSettings(const std::string& settings) {
    const auto parsed = parseLineSettings(settings);
    if (!parsed) {
        return false;
    }
    m_setup.line = *parsed;
    m_settingsText = settings;
    return true;
}

void MSComm::setOutBufferCount(int count) {
    if (count == 0 && m_open) {
        m_open->clearOutput();
    }
}

int MSComm::OutBufferCount() const {
    return m_open ? static_cast<int>(m_open->bytesToWrite()) : 0;
}

void MSComm::setInBufferCount(int count) {
    if (count == 0 && m_open) {
        m_open->clearInput();
    }
}

int MSComm::InBufferCount() const {
    return m_open ? static_cast<int>(m_open->bytesAvailable()) : 0;
}

void MSComm::setDeviceChoice(const QString& choice) {
    m_choice = choice;
    m_confirmedDevice.clear();
}

QString MSComm::device() const {
    if (PortOpen()) {
        return m_openedDevice;
    }
    int commPort = m_commPort;
    if (!m_choice.isEmpty()) {
        const auto chosen = comPortNumber(m_choice);
        if (!chosen) {
            return m_choice;
        }
        commPort = *chosen;
    }
    return m_confirmedDevice.isEmpty() ? comPortDevice(commPort, m_deviceFolder)
                                       : m_confirmedDevice;
}

void MSComm::confirmDevice() {
    if (!m_confirmedDevice.isEmpty()) {
        return;
    }
    const QString stable =
        stableNameOf(m_openedDevice, m_deviceFolder + QStringLiteral("/serial/by-id"));
    m_confirmedDevice = stable.isEmpty() ? m_openedDevice : stable;
}

bool MSComm::PortOpen() const {
    return m_open && m_open->isOpen();
}

Transport& MSComm::transportFor(const QString& device) {
    if (!isTcpDevice(device)) {
        return *m_serial;
    }
    if (!m_tcp) {
        m_tcp = makeTcpTransport();
    }
    return *m_tcp;
}

void MSComm::setKeepConnection(bool keep) {
    m_keepConnection = keep;
    if (!keep) {
        dropKeptConnection();
    }
}

void MSComm::closeConnection() {
    setPortOpen(false);
    dropKeptConnection();
}

void MSComm::dropKeptConnection() {
    if (m_kept) {
        m_kept->close();
        m_kept = nullptr;
    }
}

bool MSComm::setPortOpen(bool open) {
    if (!open) {
        if (m_open) {
            if (m_keepConnection) {
                m_kept = m_open;
            } else {
                m_open->close();
            }
            m_open = nullptr;
        }
        return true;
    }
    if (PortOpen()) {
        return true;
    }
    const QString path = device();
    Transport& transport = transportFor(path);
    if (m_kept == &transport && path == m_openedDevice) {
        m_kept = nullptr;
        if (transport.resume()) {
            return opened(transport);
        }
        transport.close();
    }
    dropKeptConnection();
    m_openedDevice = path;
    if (!transport.open(path, m_setup)) {
        m_failure = transport.failure();
        m_failureDetail = transport.failureDetail();
        return false;
    }
    return opened(transport);
}

bool MSComm::opened(Transport& transport) {
    m_open = &transport;
    m_failure = PortFailure::None;
    m_failureDetail.clear();
    m_readsSinceOpen = 0;
    m_sinceRead.start();
    return true;
}

void MSComm::setOutput(const std::string& text) {
    if (m_open) {
        m_open->write(text);
    }
}

std::string MSComm::Input() {
    if (!m_open) {
        return std::string();
    }
    const qint64 most =
        m_inputLen > 0 ? std::min(m_inputLen, m_setup.inBufferSize) : m_setup.inBufferSize;
    std::string chars = m_open->read(most).toStdString();
    if (!chars.empty()) {
        m_quietSince.start();
    }
    return chars;
}

void MSComm::setLineInDoubt(bool doubt) {
    m_inDoubt = doubt;
    if (doubt) {
        m_quietSince.start();
    }
}

int MSComm::lineTimeMs(int characters) const {
    return static_cast<int>((lineTimeUs(characters) + 999) / 1000);
}

qint64 MSComm::lineTimeUs(int characters) const {
    const LineSettings& line = m_setup.line;
    const double stopBits = line.stopBits == StopBits::One          ? 1.0
                            : line.stopBits == StopBits::OneAndHalf ? 1.5
                                                                    : 2.0;
    const double bits = 1 + line.dataBits + (line.parity == Parity::None ? 0 : 1) + stopBits;
    return static_cast<qint64>(std::ceil(characters * bits * 1e6 / std::max(line.baudRate, 1)));
}

int MSComm::waitInput(int reads, int awaited) {
    reads = std::max(reads, 1);
    if (!m_open) {
        return -1;
    }
    QElapsedTimer waited;
    waited.start();
    // Characters found waiting count the time since the previous wait.
    qint64 before = 0;
    if (m_open->bytesAvailable() > 0) {
        before = m_sinceRead.elapsed();
    } else if (!m_open->waitForInput(reads)) {
        m_failure = m_open->failure();
        m_failureDetail = m_open->failureDetail();
        return -1;
    }
    const qint64 there = m_open->bytesAvailable();
    if (there > 0 && awaited - there > kEarlyCharacters) {
        // The answer has begun, and the rest comes at the line's pace: one wait for nearly all
        // of it rather than a wake-up a character, within the same reads. It ends a few
        // characters early, so that the system's oversleeping falls on the line's time and
        // not on the exchange's; the last ones are taken as they come.
        const qint64 restUs = lineTimeUs(static_cast<int>(awaited - there - kEarlyCharacters));
        const qint64 leftUs = (reads - std::max(before, waited.elapsed())) * 1000;
        const qint64 sleepUs = std::min(restUs, leftUs);
        if (sleepUs > 0) {
            QThread::usleep(static_cast<unsigned long>(sleepUs));
        }
        if (!m_open->waitForInput(0)) {
            m_failure = m_open->failure();
            m_failureDetail = m_open->failureDetail();
            return -1;
        }
    }
    // A wait stands for the reads it was allowed, however long the system let it oversleep.
    const int taken = static_cast<int>(std::clamp<qint64>(before + waited.elapsed(), 1, reads));
    m_sinceRead.start();
    m_readsSinceOpen += taken;
    return taken;
}

#ifndef Q_OS_WIN
const SerialTransport& MSComm::serialTransport() const {
    return static_cast<const SerialTransport&>(*m_serial);
}
#endif
