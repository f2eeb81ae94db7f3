// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

// The windows are laid out in twips, 15 to a pixel at 96 dots per inch; Qt's high-DPI
// scaling takes over from there.
constexpr int px(int twips) {
    return (twips + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}
