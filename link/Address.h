// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether `address` is one a frame can carry: four hexadecimal characters, in either case.
// The operations send nothing for any other text, so that a bad address never goes out as
// a malformed frame.
bool isAddress(const std::string& address);
