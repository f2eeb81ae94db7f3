// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The address of the byte that holds device `name` (X, Y, M, S, T or C in either case,
// then its number), as four uppercase hexadecimal characters for the read and write
// commands: "Y0" to "Y7" give "00A0", "X10" gives "0081", "M8" gives "0101", and
// the special relays M8000-M8255 are bytes 01E0-01FF ("M8013" gives "01E1").
// Returns the empty text for a name that is no such device: another letter, a number
// with other characters than digits, an X or Y number with 8 or 9, or a number beyond
// the byte image (X and Y above 177, M and S above 2047, T and C above 511).
std::string FindAddr_Byte(const std::string& name);
