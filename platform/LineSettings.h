// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <optional>
#include <string>

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

// A serial line setting in the port control's form "baud,parity,data bits,stop bits",
// such as "9600,E,7,1". Parity is one of N, E, O, M, S (either case).
struct LineSettings {
    qint32 baudRate;
    Parity parity;
    int dataBits; // 5 to 8
    StopBits stopBits;
};

// Returns nothing for a text that is not such a setting.
std::optional<LineSettings> parseLineSettings(const std::string& text);
