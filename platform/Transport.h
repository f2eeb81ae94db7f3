// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LineSettings.h"
#include "platform/PortFailure.h"

#include <QByteArray>
#include <QString>
#include <string>

// How the port control wants its line set up at the next open.
struct PortSetup {
    LineSettings line;
    int handshaking = 0;     // 0: none; 1: XON/XOFF; 2 and 3: RTS/CTS
    int inBufferSize = 1024; // the most characters the receive side holds
};

// One way to the controller's line: a serial port, or the connection to a serial device
// server. The port control holds one and never asks which it is.
class Transport {
public:
    virtual ~Transport() = default;

    // Opens `device` as `setup` says, with both buffers empty. Returns false on failure, with
    // the port closed and failure() and failureDetail() saying why.
    virtual bool open(const QString& device, const PortSetup& setup) = 0;
    // Closes at once; a closed transport may be closed again.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Sends `text` and returns once it is handed to the system.
    virtual void write(const std::string& text) = 0;
    // Waits up to `ms` for characters. Returns false when the line was lost meanwhile
    // (failure() is then Lost or ConnectionClosed); true otherwise, characters or not.
    virtual bool waitForInput(int ms) = 0;
    // At most `max` of the characters waiting, removed from the receive side.
    virtual QByteArray read(qint64 max) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 bytesToWrite() const = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    // Takes up again a port or connection that was left open after an exchange: empties the
    // receive side (what came between two exchanges belongs to neither) and returns true, or
    // false when it is gone meanwhile (a serial port whose path names another device now).
    // A transport that cannot be kept open returns false, and is opened anew.
    virtual bool resume() { return false; }

    PortFailure failure() const { return m_failure; }
    QString failureDetail() const { return m_failureDetail; }

protected:
    void fail(PortFailure failure, const QString& detail) {
        m_failure = failure;
        m_failureDetail = detail;
    }

private:
    PortFailure m_failure = PortFailure::None;
    QString m_failureDetail;
};
