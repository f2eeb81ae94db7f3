// SPDX-License-Identifier: MIT
#pragma once

#include "recording/MonitorRows.h"

#include <QString>

// Why `text` is no value that the row's device can be given, in the monitor's language:
// "“70000”不是 int16 的值：应为 -32768 至 32767 的整数". The empty text when it is one.
QString valueRefusal(const MonitorRow& row, const QString& text);
