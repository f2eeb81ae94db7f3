// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Transport.h"

#include <QByteArray>

// The controller's line on a serial port of Windows, through the system's communications
// API as the serial control always went: CreateFile on \\.\COMn, the line set by a DCB,
// reads that return at once (COMMTIMEOUTS), ClearCommError for what is waiting and for a
// device that went away.
class Win32CommTransport : public Transport {
public:
    ~Win32CommTransport() override;

    bool open(const QString& device, const PortSetup& setup) override;
    void close() override;
    bool isOpen() const override { return m_handle != nullptr; }
    void write(const std::string& text) override;
    bool waitForInput(int ms) override;
    QByteArray read(qint64 max) override;
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    void clearInput() override;
    void clearOutput() override;

private:
    // The characters the driver holds, or -1 when the device went away.
    qint64 waiting();
    bool lost();

    void* m_handle = nullptr; // HANDLE
    int m_inBufferSize = 1024;
};
