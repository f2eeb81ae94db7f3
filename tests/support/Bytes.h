// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <string>

// The link speaks std::string; Qt Test compares and prints QByteArray.
inline QByteArray toBytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}
