// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

// Applies the controller's line settings to `port` in the order the panel sets them when it
// starts: COM1, 9600 baud, even parity, 7 data bits, 1 stop bit, 1024-character buffers,
// text input of every waiting character, both buffers emptied, no handshaking. The port
// stays closed. Returns false if the port refused any setting.
bool applyLineSettings(MSComm& port);

// The speeds a programming port runs at: 9600 is the FX family's own; some FX3U-compatible
// controllers leave the factory at 38400.
inline constexpr int kLineSpeeds[] = {9600, 19200, 38400, 57600, 115200};
bool isLineSpeed(int baud);

// Sets the line to `baud` with the controller's even parity, 7 data bits and 1 stop bit.
// Returns false, and changes nothing, for a speed that is not one of kLineSpeeds.
bool setLineSpeed(MSComm& port, int baud);
