// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// `text` with its control characters shown as escapes (\n, \r, \t, \x1b, \x7f …), so that a
// line printed from outside input stays one line and sets no terminal's colours.
QString escapedText(const QString& text);
