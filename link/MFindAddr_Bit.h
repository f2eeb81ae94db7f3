// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The address of the single bit of device `name` (X, Y, M, S, T or C in either case, then
// its number), as four uppercase hexadecimal characters for the force commands: "Y0" gives
// "0500", "Y7" gives "0507", "X10" gives "0408", "M0" gives "0800", and
// the special relays M8000-M8255 are bits 0F00-0FFF ("M8034" gives "0F22").
// Returns the empty text for a name that is no such device: another letter, a number with
// other characters than digits, an X or Y number with 8 or 9, or a number beyond the bit
// image (X and Y above octal 377, M above 2047, S above 4095, T above 2559, C above 511).
std::string FindAddr_Bit(const std::string& name);
