// SPDX-License-Identifier: MIT
#include "cli/CliDevices.h"

#include "link/Address.h"
#include "link/Ascii.h"
#include "link/DeviceName.h"
#include "link/Hex.h"
#include "link/MFindAddr_Bit.h"
#include "link/MFindAddr_Byte.h"

std::optional<ByteDevice> byteDevice(const QString& text) {
    const std::string name = text.toStdString();
    const std::string address = FindAddr_Byte(name);
    if (!address.empty()) {
        return ByteDevice{address, byteLabel(text, 0)};
    }
    if (isAddress(name) && name[0] >= '0' && name[0] <= '9') {
        return ByteDevice{upperAscii(name), byteLabel(text, 0)};
    }
    return std::nullopt;
}

QString byteLabel(const QString& text, int index) {
    const std::string name = text.toStdString();
    if (FindAddr_Byte(name).empty()) {
        return byteAddress(name, index);
    }
    const auto device = parseDeviceName(name);
    const QChar letter = QLatin1Char(device->letter);
    const bool octal = device->letter == 'X' || device->letter == 'Y';
    const std::uint32_t first = ((octal ? device->octal : device->number) / 8 + index) * 8;
    const int base = octal ? 8 : 10;
    return QStringLiteral("%1%2-%1%3").arg(letter).arg(first, 0, base).arg(first + 7, 0, base);
}

QString byteAddress(const std::string& first, int index) {
    const unsigned address =
        QString::fromStdString(first).toUInt(nullptr, 16) + static_cast<unsigned>(index);
    return QString::fromStdString(hexAddress(address));
}

std::optional<std::string> bitDevice(const QString& text) {
    const std::string address = FindAddr_Bit(text.toStdString());
    if (address.empty()) {
        return std::nullopt;
    }
    return address;
}
