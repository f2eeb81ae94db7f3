// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "link/WordDevices.h"

#include <QList>
#include <QString>
#include <optional>
#include <string>

// When a bit row is in alarm: when it is on, when it is off, or never.
enum class BitAlarm { None, WhenOn, WhenOff };

// How the trend draws a point, as the operator chose it: on the right value axis or the
// left, hidden or shown, and in a colour of its own ("#d62728"), or the colour of its place
// when empty.
struct TrendLook {
    bool rightAxis = false;
    bool hidden = false;
    QString colour;

    bool operator==(const TrendLook&) const = default;
};

// One named device of the controller: a bit device (X3, Y5, M12, M8000, S0, TS5, CS7), a bit
// of a data register (D100.3), or a word device as a value of a type (D100, D0 as a float
// over D0 and D1, C200 as int32).
struct Point {
    QString name;             // "Y5", "TS5", "D100": as every program spells it
    Span span;                // what a read of it takes: a bit's byte, or the value's bytes
    int bit = -1;             // a bit: which bit of its byte, 0-7; -1 for a word
    std::string forceAddress; // a bit: its address for the force commands (FindAddr_Bit)
    // Whether the controller keeps what is written: outputs, relays, states and words. An
    // input or a contact can be forced, but the next scan of the program sets it again.
    bool writable = false;
    // Why no write reaches it, one line, when none does: a bit of a word (D100.3), or a
    // special relay the base commands cannot force. Empty when a write may be sent.
    QString writeRefusal;
    ValueType type = ValueType::Int16; // a word: how its bytes read
    WordDevice word;                   // a word: its (first) device; a bit of a word: that word

    // For the views that show points to people; none of them changes a reading. A word that
    // is a number may be shown scaled (gain × reading + offset; points/PointScale.h) with a
    // set number of decimals, and have limits its readings are checked against.
    QString label;
    QString unit;
    double gain = 1.0;
    double offset = 0.0;
    int decimals = -1; // digits after the point; -1: as many as the value has
    std::optional<double> low;
    std::optional<double> high;
    // A bit may read as words of its own ("运行" for 1, "停止" for 0) and be in alarm when
    // on or when off; an alarm is checked as a word's limits are.
    QString onText;
    QString offText;
    BitAlarm alarm = BitAlarm::None;
    TrendLook trend;

    bool isBit() const { return bit >= 0; }
    // A bit of a data register, "D100.3": read alone, never as a byte of bit devices.
    bool isWordBit() const { return isBit() && name.contains(QLatin1Char('.')); }
    bool isScaled() const { return gain != 1.0 || offset != 0.0; }
    // "Y3", "D100:int16": the name with a word's type, as parsePoint takes it back.
    QString typedName() const;
};

// The types a word point may be read as, in their usual order; none for a bit.
QList<ValueType> typesFitting(const Point& point);
