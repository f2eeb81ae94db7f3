// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QList>
#include <QString>
#include <optional>

// A byte of the controller as a read or write of whole bytes names it: the eight bits of a
// byte device (Y0-Y7, M8-M15, TS0-TS7), or the byte at an address (00A0).
struct PointByte {
    QString label;              // "Y0-Y7", "TS0-TS7", "00A0"
    Span span;                  // the one byte
    QString letters;            // the letters of its bits, "Y", "TS"; empty for an address
    std::uint32_t firstBit = 0; // the number of its first bit (an octal value for X and Y)
    bool namedByBit = false;    // named by one of its bits ("Y3"), not its range or address

    bool isAddress() const { return letters.isEmpty(); }
};

// The byte that `text` names: its range ("Y0-Y7", "m8-m15": from a multiple of 8 over eight
// devices), a bit device inside it ("Y3", "TS5"), or four hex digits that start with a
// decimal digit ("00A0"), which no device name does. Nothing, with `why` set to one line,
// for anything else, word devices included.
std::optional<PointByte> parseByte(const QString& text, QString* why);

// The byte that holds the bit `point`.
PointByte byteOf(const Point& point);

// The byte `index` bytes after `first`: for Y0-Y7, 1 is Y10-Y17; for 00A0, 00A1. Nothing
// past the last device of its kind, or past the memory for an address.
std::optional<PointByte> byteAfter(const PointByte& first, int index);

// The eight bit points of a byte device's byte, its lowest first; none for an address.
QList<Point> bitsOf(const PointByte& byte);

// The byte a user writes, 0-255 in decimal or 0x00-0xFF, as two uppercase hex digits;
// nothing for anything else (256, -1, "ten").
std::optional<std::string> byteData(const QString& text);
