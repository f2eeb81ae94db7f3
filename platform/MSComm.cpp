// SPDX-License-Identifier: MIT
#include "platform/MSComm.h"

#include "platform/ComPort.h"
#include "platform/PseudoTerminal.h"
#include "platform/TcpAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

MSComm::MSComm() = default;

MSComm::MSComm(const QString& device)
    : m_choice(device) {
}

MSComm::MSComm(DeviceFolder folder)
    : m_deviceFolder(std::move(folder.path)) {
}

bool MSComm::setSettings(const std::string& settings) {
    const auto parsed = parseLineSettings(settings);
    if (!parsed) {
        return false;
    }
    m_settings = *parsed;
    m_settingsText = settings;
    return true;
}

void MSComm::setOutBufferCount(int count) {
    if (count == 0 && m_port.isOpen()) {
        m_port.clear(QSerialPort::Output);
    }
}

int MSComm::OutBufferCount() const {
    return static_cast<int>(m_overTcp ? m_socket.bytesToWrite() : m_port.bytesToWrite());
}

void MSComm::setInBufferCount(int count) {
    if (count != 0) {
        return;
    }
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    } else if (m_overTcp) {
        m_socket.readAll();
    }
}

int MSComm::InBufferCount() const {
    return static_cast<int>(m_overTcp ? m_socket.bytesAvailable() : m_port.bytesAvailable());
}

QIODevice& MSComm::openDevice() {
    if (m_overTcp) {
        return m_socket;
    }
    return m_port;
}

void MSComm::setDeviceChoice(const QString& choice) {
    m_choice = choice;
    m_confirmedDevice.clear();
    m_shownFailure = PortFailure::None;
    m_shownFailureDevice.clear();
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
    m_confirmedDevice = m_openedDevice;
    m_shownFailure = PortFailure::None;
    m_shownFailureDevice.clear();
}

bool MSComm::shouldShowOpenFailure() {
    const QString& failedDevice = m_openedDevice;
    if (m_quietRepeats && m_failure == m_shownFailure && failedDevice == m_shownFailureDevice) {
        return false;
    }
    m_shownFailure = m_failure;
    m_shownFailureDevice = failedDevice;
    return true;
}

bool MSComm::setPortOpen(bool open) {
    if (!open) {
        m_port.close();
        // At once: the server frees the line for the next connection.
        m_socket.abort();
        m_overTcp = false;
        return true;
    }
    if (PortOpen()) {
        return true;
    }
    const QString path = device();
    m_openedDevice = path;
    if (isTcpDevice(path)) {
        if (!connectTo(path)) {
            return false;
        }
        m_overTcp = true;
        m_failure = PortFailure::None;
        m_failureDetail.clear();
        m_readsSinceOpen = 0;
        return true;
    }
    if (!openWithSettings(path)) {
        const QFileInfo file(path);
        m_failure = classifyOpenError(m_port.error(), file.isReadable() && file.isWritable());
        m_failureDetail =
            m_failure == PortFailure::NoPermission ? file.group() : m_port.errorString();
        m_port.clearError();
        return false;
    }
    // A fresh open starts with both buffers empty, as on a real port: whatever reached the
    // line while it was closed (a late answer to an exchange that timed out) is not read as
    // the answer to the next one.
    m_port.clear(QSerialPort::AllDirections);
    m_failure = PortFailure::None;
    m_failureDetail.clear();
    m_readsSinceOpen = 0;
    return true;
}

bool MSComm::openWithSettings(const QString& path) {
    m_port.setPortName(path);
    const auto flowControl = m_handshaking == 0   ? QSerialPort::NoFlowControl
                             : m_handshaking == 1 ? QSerialPort::SoftwareControl
                                                  : QSerialPort::HardwareControl;
    // Line settings go in before open(), which applies them and reads them back.
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(flowControl);
    m_port.setReadBufferSize(m_inBufferSize);
    if (m_port.open(QIODevice::ReadWrite)) {
        return true;
    }
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is told; once another
    // client has set it up, the read-back fails the open. It carries the bytes all the same,
    // so it is used as it is. A real port that refuses the settings stays an error.
    if (m_port.error() != QSerialPort::UnsupportedOperationError || !isPseudoTerminal(path)) {
        return false;
    }
    m_port.clearError();
    m_port.setParity(QSerialPort::NoParity);
    m_port.setDataBits(QSerialPort::Data8);
    return m_port.open(QIODevice::ReadWrite);
}

bool MSComm::connectTo(const QString& device) {
    const auto address = parseTcpAddress(device);
    if (!address) {
        m_failure = PortFailure::Other;
        m_failureDetail = QCoreApplication::translate("MSComm", "不是 tcp:主机:端口 形式的地址");
        return false;
    }
    m_socket.connectToHost(address->host, address->port);
    if (m_socket.waitForConnected(kConnectTimeoutMs)) {
        // The frame goes out the moment it is written, not gathered with the next.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    m_failure = classifyConnectError(m_socket.error());
    m_failureDetail = m_socket.errorString();
    m_socket.abort();
    return false;
}

void MSComm::setOutput(const std::string& text) {
    QIODevice& device = openDevice();
    device.write(text.data(), static_cast<qint64>(text.size()));
    if (m_overTcp) {
        m_socket.flush();
    } else {
        m_port.flush();
    }
}

std::string MSComm::Input() {
    QIODevice& device = openDevice();
    const QByteArray got = m_inputLen > 0 ? device.read(m_inputLen) : device.readAll();
    return got.toStdString();
}

int MSComm::waitInput(int reads) {
    reads = std::max(reads, 1);
    QIODevice& device = openDevice();
    if (device.bytesAvailable() > 0) {
        ++m_readsSinceOpen;
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    if (m_overTcp) {
        if (!m_socket.waitForReadyRead(reads) &&
            (m_socket.state() != QAbstractSocket::ConnectedState ||
             m_socket.error() == QAbstractSocket::RemoteHostClosedError)) {
            m_failure = PortFailure::ConnectionClosed;
            m_failureDetail = m_socket.errorString();
            return -1;
        }
    } else if (!m_port.waitForReadyRead(reads)) {
        const auto error = m_port.error();
        m_port.clearError();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
            m_failure = PortFailure::Lost;
            return -1;
        }
    }
    // A wait stands for the reads it was allowed, however long the system let it oversleep.
    const int taken = static_cast<int>(std::clamp<qint64>(waited.elapsed(), 1, reads));
    m_readsSinceOpen += taken;
    return taken;
}
