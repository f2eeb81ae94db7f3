// SPDX-License-Identifier: MIT
#pragma once

#include "link/Outcome.h"

// The exception a Modbus request is answered with when its exchange with the controller came
// to `outcome`; 0 for the ACK or the data. A read: 02 when the controller refused the frame
// (it lacks the devices, as an FX2N lacks D512 and up), 0x0B (the gateway's target did not
// answer) for a time-out, a lost line or an answer that does not hold. A write: 04 for
// anything but the ACK, a NAK as much as a time-out or a lost line.
int readException(const Outcome& outcome);
int writeException(const Outcome& outcome);
