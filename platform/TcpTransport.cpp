// SPDX-License-Identifier: MIT
#include "platform/TcpTransport.h"

#include "platform/TcpAddress.h"

#include <QRegularExpression>

namespace {

// The printable part of what a server sent: ser2net says why it closes ("Device open
// failure: ...") before it does.
QString serverWords(const QByteArray& heard) {
    QString words;
    for (const char c : heard) {
        words += (c >= 0x20 && c < 0x7F) ? QChar(QLatin1Char(c)) : QChar(QLatin1Char(' '));
    }
    words = words.simplified();
    // Words, not the bytes of a frame: a run of four letters at least.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4}"));
    return word.match(words).hasMatch() ? words : QString();
}

} // namespace

PortFailure classifyConnectError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return PortFailure::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return PortFailure::HostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return PortFailure::ConnectTimeout;
    case QAbstractSocket::RemoteHostClosedError:
        return PortFailure::ConnectionClosed;
    default:
        return PortFailure::Other;
    }
}

bool TcpTransport::open(const QString& device, const PortSetup& setup) {
    const auto address = parseTcpAddress(device);
    if (!address) {
        fail(PortFailure::NotAnAddress, QString());
        return false;
    }
    m_heard.clear();
    // The receive side holds as much as a serial port's buffer: a server that streams
    // cannot make one read take in more.
    m_socket.setReadBufferSize(setup.inBufferSize);
    m_socket.connectToHost(address->host, address->port);
    if (!m_socket.waitForConnected(kConnectTimeoutMs)) {
        fail(classifyConnectError(m_socket.error()), m_socket.errorString());
        m_socket.abort();
        return false;
    }
    // The frame goes out the moment it is written, not gathered with the next.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_open = true;
    fail(PortFailure::None, QString());
    return true;
}

void TcpTransport::close() {
    // At once: the server frees the line for the next connection.
    m_socket.abort();
    m_open = false;
}

void TcpTransport::write(const std::string& text) {
    m_socket.write(text.data(), static_cast<qint64>(text.size()));
    m_socket.flush();
}

bool TcpTransport::waitForInput(int ms) {
    if (m_socket.waitForReadyRead(ms)) {
        return true;
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState ||
        m_socket.error() == QAbstractSocket::RemoteHostClosedError) {
        fail(PortFailure::ConnectionClosed, serverWords(m_heard));
        return false;
    }
    return true;
}

QByteArray TcpTransport::read(qint64 max) {
    const QByteArray got = m_socket.read(max);
    if (m_heard.size() < kWordsKept) {
        m_heard += got.left(kWordsKept - m_heard.size());
    }
    return got;
}

bool TcpTransport::resume() {
    // Takes in and drops what the system holds for the socket; a close by the server shows
    // up on the way.
    do {
        m_socket.readAll();
    } while (m_socket.waitForReadyRead(0));
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        close();
        return false;
    }
    m_heard.clear();
    return true;
}

void TcpTransport::clearInput() {
    m_socket.readAll();
}
