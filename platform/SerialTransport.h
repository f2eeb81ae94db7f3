// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Transport.h"

#include <QSerialPort>

// What a failed open of a device means. `mayReadWrite` tells whether the user has read and
// write access to the device file: QSerialPort reports a port that another program holds
// and a port the user may not open with the same PermissionError.
PortFailure classifyOpenError(QSerialPort::SerialPortError error, bool mayReadWrite);

// The controller's line on a serial port of this machine (QSerialPort).
class SerialTransport : public Transport {
public:
    bool open(const QString& device, const PortSetup& setup) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    void write(const std::string& text) override;
    bool waitForInput(int ms) override;
    QByteArray read(qint64 max) override;
    qint64 bytesAvailable() const override { return m_port.bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_port.bytesToWrite(); }
    void clearInput() override;
    void clearOutput() override;
    // Takes up again the port left open after an exchange, its input emptied, as long as its
    // path still names the device that is open: a pulled adapter, or a link that now points
    // elsewhere, is not that device any more.
    bool resume() override;

    // The serial port as it was last set up, and the line settings last asked of the open
    // port (a pseudo-terminal keeps 8N1 whatever it is asked), for the tests.
    const QSerialPort& serialPort() const { return m_port; }
    const LineSettings& askedLine() const { return m_asked; }

private:
    bool applyLine(const LineSettings& line);

    QSerialPort m_port;
    QString m_device;
    LineSettings m_asked{};
};
