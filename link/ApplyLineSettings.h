// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"

// Applies the controller's line settings to `port` in the order the panel sets them when it
// starts: COM1, 9600 baud, even parity, 7 data bits, 1 stop bit, 1024-character buffers,
// text input of every waiting character, both buffers emptied, no handshaking. The port
// stays closed. Returns false if the port refused any setting.
bool applyLineSettings(MSComm& port);
