// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "points/Point.h"

#include <optional>

// The point's value in `image` as the trend plots it, its gain and offset applied: a bit
// 0 or 1, a word as its type reads (hex as the number its digits are). Nothing when the
// image does not hold the point, or for a float that is no finite number.
std::optional<double> trendValue(const Point& point, const MemoryImage& image);
