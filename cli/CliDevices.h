// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>
#include <string>

// A byte of the controller that a command names: its address for the read and write
// commands, and how a result calls it.
struct ByteDevice {
    std::string address; // four hex digits
    QString label;       // "Y0-Y7" for a device name, "00A0" for an address
};

// The byte that `text` names: a byte device through FindAddr_Byte (X0, Y10, M8, S0, T0,
// C0 ...; a name inside a byte names that byte), or four hex digits that start with a
// decimal digit ("00A0"), which no device name does. Nothing for anything else ("X8",
// "D100", the empty text).
std::optional<ByteDevice> byteDevice(const QString& text);

// The label of the byte `index` places after the one `text` names (X and Y count in
// octal): for Y0, index 1 is "Y10-Y17"; for M8, "M16-M23"; for address 00A0, "00A1".
// `text` is one that byteDevice accepts.
QString byteLabel(const QString& text, int index);

// The address `index` bytes after `first` ("00A0", 1: "00A1"), four uppercase hex digits.
QString byteAddress(const std::string& first, int index);

// The bit that `text` names, through FindAddr_Bit (Y3, M100 ...); nothing for anything
// else.
std::optional<std::string> bitDevice(const QString& text);
