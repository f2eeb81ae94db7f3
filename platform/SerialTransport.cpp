// SPDX-License-Identifier: MIT
#include "platform/SerialTransport.h"

#include "platform/PortHolder.h"
#include "platform/PseudoTerminal.h"

#include <QFileInfo>
#include <sys/stat.h>

bool SerialTransport::open(const QString& device, const PortSetup& setup) {
    m_device = device;
    m_port.setPortName(device);
    // The port opens at 8N1, which every device takes, and gets the controller's settings
    // once it is open. QSerialPort makes the device exclusive before it applies settings, and
    // an open that fails on them leaves it so: every later opener but root then finds it busy.
    m_port.setBaudRate(setup.line.baudRate);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(setup.handshaking == 0   ? QSerialPort::NoFlowControl
                          : setup.handshaking == 1 ? QSerialPort::SoftwareControl
                                                   : QSerialPort::HardwareControl);
    m_port.setReadBufferSize(setup.inBufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QFileInfo file(device);
        const PortFailure failure =
            classifyOpenError(m_port.error(), file.isReadable() && file.isWritable());
        QString detail = failure == PortFailure::NoPermission ? file.group() : m_port.errorString();
        // A busy port names its holder where its lock file tells it: "lampbench-bridge 1234".
        if (failure == PortFailure::Busy) {
            if (const auto holder = portHolder(device)) {
                detail = QStringLiteral("%1 %2").arg(holder->program).arg(holder->pid);
            }
        }
        fail(failure, detail);
        m_port.clearError();
        return false;
    }
    if (!applyLine(setup.line)) {
        // A pseudo-terminal keeps 8 data bits and no parity whatever it is told, and carries
        // the bytes all the same, so it is used as it is. A real port that refuses the
        // settings stays an error.
        const QString why = m_port.errorString();
        m_port.clearError();
        if (!isPseudoTerminal(device)) {
            m_port.close();
            fail(PortFailure::Other, why);
            return false;
        }
        m_port.setParity(QSerialPort::NoParity);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.clearError();
    }
    // A fresh open starts with both buffers empty, as on a real port: whatever reached the
    // line while it was closed (a late answer to an exchange that timed out) is not read as
    // the answer to the next one.
    m_port.clear(QSerialPort::AllDirections);
    fail(PortFailure::None, QString());
    return true;
}

PortFailure classifyOpenError(QSerialPort::SerialPortError error, bool mayReadWrite) {
    switch (error) {
    case QSerialPort::NoError:
        return PortFailure::None;
    case QSerialPort::DeviceNotFoundError:
        return PortFailure::NoDevice;
    case QSerialPort::PermissionError:
        return mayReadWrite ? PortFailure::Busy : PortFailure::NoPermission;
    case QSerialPort::OpenError:
        return PortFailure::Busy;
    default:
        return PortFailure::Other;
    }
}

bool SerialTransport::applyLine(const LineSettings& line) {
    m_asked = line;
    static constexpr QSerialPort::Parity kParities[] = {
        QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits kStopBits[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    return m_port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits)) &&
           m_port.setParity(kParities[static_cast<int>(line.parity)]) &&
           m_port.setStopBits(kStopBits[static_cast<int>(line.stopBits)]);
}

void SerialTransport::close() {
    m_port.close();
}

void SerialTransport::write(const std::string& text) {
    m_port.write(text.data(), static_cast<qint64>(text.size()));
    m_port.flush();
}

bool SerialTransport::waitForInput(int ms) {
    if (m_port.waitForReadyRead(ms)) {
        return true;
    }
    const auto error = m_port.error();
    m_port.clearError();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
        fail(PortFailure::Lost, m_port.errorString());
        return false;
    }
    return true;
}

QByteArray SerialTransport::read(qint64 max) {
    return m_port.read(max);
}

void SerialTransport::clearInput() {
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
    }
}

bool SerialTransport::resume() {
    if (!m_port.isOpen()) {
        return false;
    }
    struct stat named {};
    struct stat open {};
    if (::stat(QFile::encodeName(m_device).constData(), &named) != 0 ||
        ::fstat(static_cast<int>(m_port.handle()), &open) != 0 || named.st_rdev != open.st_rdev ||
        named.st_ino != open.st_ino) {
        m_port.close();
        return false;
    }
    clearInput();
    return true;
}

void SerialTransport::clearOutput() {
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::Output);
    }
}
