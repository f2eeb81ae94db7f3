// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace sparkplug {

// The datatypes of the metrics, by the numbers a payload carries.
namespace datatype {
constexpr quint32 kInt8 = 1;
constexpr quint32 kInt16 = 2;
constexpr quint32 kInt32 = 3;
constexpr quint32 kInt64 = 4;
constexpr quint32 kUInt8 = 5;
constexpr quint32 kUInt16 = 6;
constexpr quint32 kUInt32 = 7;
constexpr quint32 kUInt64 = 8;
constexpr quint32 kFloat = 9;
constexpr quint32 kDouble = 10;
constexpr quint32 kBoolean = 11;
constexpr quint32 kString = 12;
constexpr quint32 kDateTime = 13;
constexpr quint32 kText = 14;
} // namespace datatype

// The name of a datatype ("Int16"), or its number for one the bridge does not use.
QString datatypeName(quint32 type);

// One metric: named in a birth, by its alias alone in the data after it.
struct Metric {
    QString name; // empty: not sent
    std::optional<quint64> alias;
    std::optional<quint64> timestamp; // milliseconds since 1970, UTC
    quint32 datatype = 0;
    bool isNull = false;
    // bool for Boolean, qlonglong for the signed integers, qulonglong for the unsigned ones,
    // double for Float and Double, QString for String and Text; invalid when none came.
    QVariant value;
};

struct Payload {
    std::optional<quint64> timestamp;
    std::optional<quint64> seq;
    QList<Metric> metrics;
};

// The payload's bytes, through protobuf-c: the signed integers of 32 bits and less two's
// complement in int_value, UInt8 and UInt16 in int_value, UInt32 and the 64-bit ones in
// long_value.
QByteArray encodePayload(const Payload& payload);
// The payload in `bytes`; nothing when they are no payload. A value in the other integer
// field than the one encodePayload uses is taken as well, as other edge nodes and hosts
// write it.
std::optional<Payload> decodePayload(const QByteArray& bytes);

} // namespace sparkplug
