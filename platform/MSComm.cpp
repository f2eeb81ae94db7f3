#include "platform/MSComm.h"

#include "platform/ComPort.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

MSComm::MSComm() = default;

MSComm::MSComm(const QString& devicePath)
    : m_fixedDevice(devicePath) {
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
    return static_cast<int>(m_port.bytesToWrite());
}

void MSComm::setInBufferCount(int count) {
    if (count == 0 && m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
}

int MSComm::InBufferCount() const {
    return static_cast<int>(m_port.bytesAvailable());
}

QString MSComm::device() const {
    if (m_port.isOpen()) {
        return m_openedDevice;
    }
    return m_fixedDevice.isEmpty() ? comPortDevice(m_commPort) : m_fixedDevice;
}

bool MSComm::setPortOpen(bool open) {
    if (!open) {
        m_port.close();
        return true;
    }
    if (m_port.isOpen()) {
        return true;
    }
    const QString path = device();
    m_openedDevice = path;
    m_port.setPortName(path);
    // Line settings go in before open(): a pseudo-terminal refuses a change of parity or
    // data bits on an open port, and ignores them anyway.
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(m_handshaking == 0   ? QSerialPort::NoFlowControl
                          : m_handshaking == 1 ? QSerialPort::SoftwareControl
                                               : QSerialPort::HardwareControl);
    m_port.setReadBufferSize(m_inBufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QFileInfo file(path);
        m_failure = classifyOpenError(m_port.error(), file.isReadable() && file.isWritable());
        m_port.clearError();
        return false;
    }
    // A fresh open starts with both buffers empty, as on a real port: whatever reached the
    // line while it was closed (a late answer to an exchange that timed out) is not read as
    // the answer to the next one.
    m_port.clear(QSerialPort::AllDirections);
    m_failure = PortFailure::None;
    m_readsSinceOpen = 0;
    return true;
}

void MSComm::setOutput(const std::string& text) {
    m_port.write(text.data(), static_cast<qint64>(text.size()));
    m_port.flush();
}

std::string MSComm::Input() {
    const QByteArray got = m_inputLen > 0 ? m_port.read(m_inputLen) : m_port.readAll();
    return got.toStdString();
}

int MSComm::waitInput(int reads) {
    reads = std::max(reads, 1);
    if (m_port.bytesAvailable() > 0) {
        ++m_readsSinceOpen;
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    if (!m_port.waitForReadyRead(reads)) {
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
