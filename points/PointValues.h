// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"
#include "points/Point.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

class MSComm;

// The value of `point` in `data` (its span's bytes as read, two hex digits a byte, low
// address first): "1" or "0" for a bit; for a word as its type reads, "1234", "-5", "1.5",
// "-0", and for hex the digits most significant first, "04D2". The empty text when `data`
// is not the point's bytes.
QString valueText(const Point& point, const std::string& data);

// The value as the CLI shows it: "1234 (0x04D2)", "1.5 (0x3FC00000)", and for hex "0x04D2";
// "1" or "0" for a bit.
QString shownValue(const Point& point, const std::string& data);

// The value as JSON: true or false for a bit; a number for a word (-0 for a float's minus
// zero, null for a float that is no number); a string of its digits for hex ("04D2").
QByteArray jsonValue(const Point& point, const std::string& data);

// What writing a value to a point takes: its bit forced on or off, or its bytes written.
struct PointWrite {
    bool force = false;       // a bit: forced, at forceAddress
    bool on = false;          // a bit: on or off
    std::string forceAddress; // a bit: its force address
    Span span;                // a word: where its bytes go
    std::string data;         // a word: the bytes, low address first
};

// The write of `text`, a value a user wrote for `point`: for a bit 1, 0, true, false, on or
// off in either case; for a word a value of its type: decimal (a minus for the signed types
// and float), or 0x and hex digits; for hex its digits with or without 0x, as the value is
// shown. Nothing, with `why` set to one line, for anything else: "1.5" is no int16; and
// for a point that no write reaches (D100.3), with `why` its writeRefusal.
std::optional<PointWrite> pointWrite(const Point& point, const QString& text, QString* why);

// Carries `write` out on `port`. Returns the outcome of the force or of the write
// (writeSpan); NotSent when a bit has no force address.
Outcome carryOut(MSComm& port, const PointWrite& write);
