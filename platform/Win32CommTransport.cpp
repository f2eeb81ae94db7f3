// SPDX-License-Identifier: MIT
#include "platform/Win32CommTransport.h"

#include <algorithm>
#include <windows.h>

namespace {

PortFailure openFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return PortFailure::NoDevice;
    // A COM port is opened by one program at a time: another one holding it is the
    // usual reason, and the system says no more.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return PortFailure::Busy;
    default:
        return PortFailure::Other;
    }
}

QString systemWords(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString words = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return words;
}

BYTE parityOf(Parity parity) {
    switch (parity) {
    case Parity::Even:
        return EVENPARITY;
    case Parity::Odd:
        return ODDPARITY;
    case Parity::Mark:
        return MARKPARITY;
    case Parity::Space:
        return SPACEPARITY;
    default:
        return NOPARITY;
    }
}

BYTE stopBitsOf(StopBits stopBits) {
    switch (stopBits) {
    case StopBits::OneAndHalf:
        return ONE5STOPBITS;
    case StopBits::Two:
        return TWOSTOPBITS;
    default:
        return ONESTOPBIT;
    }
}

} // namespace

Win32CommTransport::~Win32CommTransport() {
    close();
}

bool Win32CommTransport::open(const QString& device, const PortSetup& setup) {
    close();
    // COM10 and up are reached only through the device namespace; COM1-COM9 through it too.
    const QString path =
        device.startsWith(QLatin1String("\\\\.\\")) ? device : QStringLiteral("\\\\.\\") + device;
    HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        fail(openFailure(error), systemWords(error));
        return false;
    }
    // The whole DCB is ours, not what the driver held: a value left by another program (an
    // XON equal to XOFF) would make it refuse the lot.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool ok = true;
    {
        dcb.BaudRate = DWORD(setup.line.baudRate);
        dcb.ByteSize = BYTE(setup.line.dataBits);
        dcb.Parity = parityOf(setup.line.parity);
        dcb.StopBits = stopBitsOf(setup.line.stopBits);
        dcb.fBinary = TRUE;
        dcb.fParity = setup.line.parity != Parity::None;
        dcb.fOutxCtsFlow = setup.handshaking >= 2;
        dcb.fRtsControl = setup.handshaking >= 2 ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = setup.handshaking == 1;
        dcb.fInX = setup.handshaking == 1;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.XonLim = WORD(setup.inBufferSize / 4);
        dcb.XoffLim = WORD(setup.inBufferSize / 4);
        ok = SetCommState(handle, &dcb);
        if (!ok && (dcb.ByteSize != 8 || dcb.Parity != NOPARITY)) {
            // A port that refuses the controller's 7E1 but takes 8N1 is a virtual one (a
            // pseudo-terminal under Wine, a pair of virtual ports) that carries the bytes as
            // they are, as the Linux transport uses a pseudo-terminal. A real UART takes 7E1.
            dcb.ByteSize = 8;
            dcb.Parity = NOPARITY;
            dcb.fParity = FALSE;
            ok = SetCommState(handle, &dcb);
        }
    }
    const char* step = ok ? nullptr : "SetCommState";
    // A read returns at once with what the driver holds; the waits are the port control's.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = 1000;
    if (!step) {
        SetupComm(handle, DWORD(setup.inBufferSize), DWORD(setup.inBufferSize));
        step = !SetCommTimeouts(handle, &timeouts)                 ? "SetCommTimeouts"
               : !PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR) ? "PurgeComm"
                                                                   : nullptr;
    }
    if (step) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        fail(PortFailure::Other,
             QStringLiteral("%1: %2").arg(QLatin1String(step), systemWords(error)));
        return false;
    }
    m_handle = handle;
    m_inBufferSize = setup.inBufferSize;
    fail(PortFailure::None, QString());
    return true;
}

void Win32CommTransport::close() {
    if (m_handle) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
}

void Win32CommTransport::write(const std::string& text) {
    if (!m_handle) {
        return;
    }
    DWORD written = 0;
    WriteFile(m_handle, text.data(), DWORD(text.size()), &written, nullptr);
}

bool Win32CommTransport::lost() {
    const DWORD error = GetLastError();
    fail(PortFailure::Lost, systemWords(error));
    close();
    return false;
}

qint64 Win32CommTransport::waiting() {
    COMSTAT status{};
    DWORD errors = 0;
    if (!ClearCommError(m_handle, &errors, &status)) {
        return -1;
    }
    return qint64(status.cbInQue);
}

bool Win32CommTransport::waitForInput(int ms) {
    if (!m_handle) {
        return false;
    }
    // The driver is asked every millisecond, as the port control's pacing reads: an
    // overlapped wait is what Wine does not complete, and a blocking read would take the
    // characters in before the link asks for them.
    const ULONGLONG until = GetTickCount64() + ULONGLONG(std::max(ms, 1));
    while (true) {
        const qint64 count = waiting();
        if (count < 0) {
            return lost();
        }
        if (count > 0 || GetTickCount64() >= until) {
            return true;
        }
        Sleep(1);
    }
}

QByteArray Win32CommTransport::read(qint64 max) {
    if (!m_handle || max <= 0) {
        return QByteArray();
    }
    QByteArray got(qsizetype(std::min<qint64>(max, m_inBufferSize)), Qt::Uninitialized);
    DWORD count = 0;
    if (!ReadFile(m_handle, got.data(), DWORD(got.size()), &count, nullptr)) {
        lost();
        return QByteArray();
    }
    got.truncate(qsizetype(count));
    return got;
}

qint64 Win32CommTransport::bytesAvailable() const {
    COMSTAT status{};
    DWORD errors = 0;
    if (m_handle && ClearCommError(m_handle, &errors, &status)) {
        return qint64(status.cbInQue);
    }
    return 0;
}

qint64 Win32CommTransport::bytesToWrite() const {
    COMSTAT status{};
    DWORD errors = 0;
    if (m_handle && ClearCommError(m_handle, &errors, &status)) {
        return qint64(status.cbOutQue);
    }
    return 0;
}

void Win32CommTransport::clearInput() {
    if (m_handle) {
        PurgeComm(m_handle, PURGE_RXCLEAR);
    }
}

void Win32CommTransport::clearOutput() {
    if (m_handle) {
        PurgeComm(m_handle, PURGE_TXCLEAR);
    }
}
