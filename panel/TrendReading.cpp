// SPDX-License-Identifier: MIT
#include "panel/TrendReading.h"

#include "points/PointValues.h"

#include <cmath>

std::optional<double> trendValue(const Point& point, const MemoryImage& image) {
    const auto data = image.bytesOf(point.span);
    if (!data) {
        return std::nullopt;
    }
    const QString text = valueText(point, *data);
    bool ok = false;
    const double value = !point.isBit() && point.type == ValueType::Hex
                             ? double(text.toULongLong(&ok, 16))
                             : text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value * point.gain + point.offset;
}
