// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SerialPortList.h"

#include <QString>

// One serial port as `lampbench-cli ports` prints it: "COM4  USB-SERIAL CH340 (COM4)",
// "/dev/ttyUSB0  FT232R USB UART, maker FTDI, serial number A1B2, stable name
// /dev/serial/by-id/...", the facts the system has and no more; with `json`, one object
// with all five, empty where unknown.
QString portLine(const SerialPortEntry& port, bool json);

// Prints the serial ports present, the port window's list, one a line. Returns 0; with none
// present it prints nothing on standard output and says so on standard error.
int runPorts(bool json);
