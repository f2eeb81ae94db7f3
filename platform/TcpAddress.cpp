// SPDX-License-Identifier: MIT
#include "platform/TcpAddress.h"

#include <algorithm>

bool isTcpDevice(const QString& device) {
    return device.startsWith(QLatin1String("tcp:"));
}

std::optional<TcpAddress> parseTcpAddress(const QString& device) {
    if (!isTcpDevice(device)) {
        return std::nullopt;
    }
    const QString rest = device.mid(4);
    const auto colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return std::nullopt;
    }
    QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(QLatin1Char(':'))) {
        return std::nullopt; // an IPv6 host goes in brackets
    }
    const bool digits = !portText.isEmpty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    const bool hostChars = !host.isEmpty() && std::none_of(host.begin(), host.end(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('[') ||
               c == QLatin1Char(']');
    });
    if (!digits || !hostChars) {
        return std::nullopt;
    }
    const int port = portText.toInt();
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    return TcpAddress{host, static_cast<quint16>(port)};
}

bool namesAPort(const QString& device) {
    return !device.isEmpty() && (!isTcpDevice(device) || parseTcpAddress(device).has_value());
}
