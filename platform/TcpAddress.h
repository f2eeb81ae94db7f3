// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// A controller behind a serial device server (ser2net, or a serial-to-Ethernet box in raw
// TCP mode), named as a port: "tcp:HOST:PORT", an IPv6 host in brackets
// ("tcp:[fe80::1]:4001").
struct TcpAddress {
    QString host;
    quint16 port = 0;
};

// Whether `device` names a TCP port at all, well formed or not: it starts with "tcp:".
bool isTcpDevice(const QString& device);

// The host and port of "tcp:HOST:PORT", the port from 1 to 65535 in decimal digits; nothing
// for a text of any other form.
std::optional<TcpAddress> parseTcpAddress(const QString& device);

// Whether `device` can name a port at all: not empty, and a well-formed address when it
// starts with "tcp:". Whether the port is there is for the open to find out.
bool namesAPort(const QString& device);
