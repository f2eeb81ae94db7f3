#pragma once

#include <QByteArray>
#include <string>

// Frames in test tables are written as the bytes on the line: "02 30 30 41 03 36 35".
inline std::string lineBytes(const char* hexBytes) {
    return QByteArray::fromHex(hexBytes).toStdString();
}

inline QByteArray toBytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}
