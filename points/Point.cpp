// SPDX-License-Identifier: MIT
#include "points/Point.h"

QString Point::typedName() const {
    return isBit() ? name : name + QLatin1Char(':') + QLatin1String(valueTypeName(type));
}

QList<ValueType> typesFitting(const Point& point) {
    QList<ValueType> types;
    if (point.isBit()) {
        return types;
    }
    for (const ValueType type : {ValueType::Int16, ValueType::UInt16, ValueType::Int32,
                                 ValueType::UInt32, ValueType::Float, ValueType::Hex}) {
        if (valueBytes(type, point.word)) {
            types << type;
        }
    }
    return types;
}
