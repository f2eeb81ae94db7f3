// SPDX-License-Identifier: MIT
#pragma once

#include "platform/LineSettings.h"
#include "platform/PortFailure.h"
#include "platform/Transport.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string>

class SerialTransport;

// The serial-port control that the link operations borrow for an exchange. It offers the
// properties the panel sets and the three it uses for an exchange (PortOpen, Output, Input),
// plus the pacing wait and the failure report that an exchange needs.
// Its device is a serial port, or a serial device server named "tcp:HOST:PORT"; each has a
// transport of its own, and the link cannot tell the two apart.
class MSComm {
public:
    // The port that stands for COM<CommPort> (see comPortDevice). It is looked up at every
    // open until an exchange on it gets a valid read answer; from then on it is that device
    // for the rest of the run, whether it is there or not, so that a pulled adapter never
    // hands the panel to whatever other port answers. Where the system knows the device by a
    // stable name (/dev/serial/by-id/...), that name is kept: another adapter that later
    // takes the same /dev name is another device.
    MSComm();
    // A given device (see setDeviceChoice).
    explicit MSComm(const QString& device);
    // COM<CommPort> looked up among the devices of another folder than /dev (its stable
    // names in serial/by-id below it): the tests.
    struct DeviceFolder {
        QString path;
    };
    explicit MSComm(DeviceFolder folder);
    ~MSComm();

    MSComm(const MSComm&) = delete;
    MSComm& operator=(const MSComm&) = delete;

    // What the port stands for: the empty text for COM<CommPort> (the default), "COM<n>" for
    // COM<n> (looked up and kept as COM<CommPort> is), the path of a device, or
    // "tcp:HOST:PORT" for a serial device server. Takes effect at the next open; the device
    // that answered for the previous choice is forgotten.
    void setDeviceChoice(const QString& choice);
    QString deviceChoice() const { return m_choice; }

    void setCommPort(int port) { m_commPort = port; }
    int CommPort() const { return m_commPort; }
    // Takes effect at the next open. Returns false, and keeps the setting it had, for a text
    // that is not a line setting.
    bool setSettings(const std::string& settings);
    std::string Settings() const { return m_settingsText; }
    void setInBufferSize(int size) { m_setup.inBufferSize = size; }
    int InBufferSize() const { return m_setup.inBufferSize; }
    void setOutBufferSize(int size) { m_outBufferSize = size; }
    int OutBufferSize() const { return m_outBufferSize; }
    // 0: Input returns text. That is the only mode the link uses.
    void setInputMode(int mode) { m_inputMode = mode; }
    int InputMode() const { return m_inputMode; }
    // 0: Input returns every character waiting; n: at most n of them.
    void setInputLen(int length) { m_inputLen = length; }
    int InputLen() const { return m_inputLen; }
    // 0 empties the transmit buffer.
    void setOutBufferCount(int count);
    int OutBufferCount() const;
    // 0 empties the receive buffer.
    void setInBufferCount(int count);
    int InBufferCount() const;
    // 0: no flow control; 1: XON/XOFF; 2 and 3: RTS/CTS.
    void setHandshaking(int handshaking) { m_setup.handshaking = handshaking; }
    int Handshaking() const { return m_setup.handshaking; }

    // Opens the device with the settings above, both buffers empty; or closes it. Returns
    // true on success. On failure the port stays closed and failure() tells why. A TCP
    // connection that is not made within TcpTransport::kConnectTimeoutMs (3 s, as long as an
    // exchange's read budget) fails as ConnectTimeout.
    bool setPortOpen(bool open);
    bool PortOpen() const;

    // For a program that has the line to itself while it runs (the bridge, watch): a close
    // leaves the serial port open, with its lock, or the connection to a serial device
    // server ("tcp:HOST:PORT") made, and the next open takes it up again, emptied of what
    // arrived in between, so that an exchange costs its line time and not an open as well.
    // A port whose path no longer names the device that is open (a pulled adapter), or a
    // connection the server closed meanwhile, is opened anew. An exchange that fails closes
    // the port all the same (closeConnection). Off by default: the panel and the CLI's one
    // commands free the port for others after each exchange. Turning it off closes a port
    // left open. (On Windows the serial port is opened for each exchange either way.)
    void setKeepConnection(bool keep);
    bool keepsConnection() const { return m_keepConnection; }
    // Closes the port, a connection that would be kept among it: what is still on its way
    // for a failed exchange then cannot reach the next one.
    void closeConnection();

    // Queues `text` for sending and returns at once.
    void setOutput(const std::string& text);
    // The characters received since the previous call, removed from the receive buffer: all
    // of them up to InBufferSize (at most InputLen when that is set); the empty text when
    // nothing has arrived. Returns at once.
    std::string Input();

    // Paces the reads of an exchange: waits until characters are waiting or `reads` reads
    // of 1 ms each have gone by, without serving the window system. Returns how many 1 ms
    // reads the wait took (at least 1, at most `reads`; characters found waiting count the
    // time since the previous wait, so that a peer that never stops sending cannot stretch
    // the budget), or -1 when the device was lost; failure() is then Lost or
    // ConnectionClosed. With `awaited`, the characters the answer still needs at the least:
    // once a few of them are there, the rest but the last kEarlyCharacters are given the
    // time the line takes for them in one wait rather than a wake-up each, within the same
    // `reads`; the last ones are taken as they come.
    int waitInput(int reads, int awaited = 1);
    static constexpr int kEarlyCharacters = 2;
    // The 1 ms reads that the waits have taken since the port was last opened.
    int readsSinceOpen() const { return m_readsSinceOpen; }

    // How long the line takes for `characters`, in whole milliseconds (rounded up) and in
    // microseconds, at its settings.
    int lineTimeMs(int characters) const;
    qint64 lineTimeUs(int characters) const;

    // Whether the line is in doubt: the link marks it so after an exchange that did not end
    // in a whole, valid answer, since the rest of that answer may still be on its way, and
    // clears it once the line has been quiet long enough. Kept across closes and opens.
    void setLineInDoubt(bool doubt);
    bool lineInDoubt() const { return m_inDoubt; }
    // Milliseconds since the last character was received or the doubt was raised, whichever
    // came later, whether the port was open meanwhile or not (an open empties what came
    // while it was closed).
    qint64 quietMs() const { return m_quietSince.elapsed(); }

    // Why the last open or wait failed. The detail: for Busy the holder, "NAME PID", where
    // its lock file tells it; for NoPermission the group that owns the
    // device, for ConnectionClosed what the server said first (if it said anything), for
    // other causes the system's own words; it may be empty.
    PortFailure failure() const { return m_failure; }
    QString failureDetail() const { return m_failureDetail; }
    // The device path that is open, or else the one the next open will try.
    QString device() const;

    // Called by the link when an exchange got a valid read answer: COM<CommPort> stays the
    // device that gave it.
    void confirmDevice();

#ifndef Q_OS_WIN
    // The serial transport, as it was last asked to set up a port: the tests.
    const SerialTransport& serialTransport() const;
#endif

private:
    Transport& transportFor(const QString& device);
    bool opened(Transport& transport);
    void dropKeptConnection();

    std::unique_ptr<Transport> m_serial;
    std::unique_ptr<Transport> m_tcp; // made at the first tcp: device
    Transport* m_open = nullptr;      // the transport open now
    bool m_keepConnection = false;
    Transport* m_kept = nullptr; // the transport the last close left open
    QString m_choice;
    QString m_deviceFolder = QStringLiteral("/dev");
    QString m_confirmedDevice;
    QString m_openedDevice;
    int m_commPort = 1;
    std::string m_settingsText = "9600,N,8,1";
    PortSetup m_setup{{9600, Parity::None, 8, StopBits::One}};
    int m_outBufferSize = 512;
    int m_inputMode = 0;
    int m_inputLen = 0;
    PortFailure m_failure = PortFailure::None;
    QString m_failureDetail;
    int m_readsSinceOpen = 0;
    QElapsedTimer m_sinceRead;
    bool m_inDoubt = false;
    QElapsedTimer m_quietSince;
};
