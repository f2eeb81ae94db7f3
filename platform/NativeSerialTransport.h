// SPDX-License-Identifier: MIT
#pragma once

// The serial transport of the system the program runs on: the communications API on
// Windows, QSerialPort elsewhere.
#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/Win32CommTransport.h"
using NativeSerialTransport = Win32CommTransport;
#else
#include "platform/SerialTransport.h"
using NativeSerialTransport = SerialTransport;
#endif
