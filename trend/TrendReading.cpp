// SPDX-License-Identifier: MIT
#include "trend/TrendReading.h"

#include "points/PointScale.h"

// Scales the point's bytes only when the image holds its span, else returns nothing.
std::optional<double> trendValue(const Point& point, const MemoryImage& image) {
    const auto data = image.bytesOf(point.span);
    return data ? scaledReading(point, *data) : std::nullopt;
}
