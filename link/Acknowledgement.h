// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The acknowledgement of a write or force as the fixed operations return it: the character
// code of the reply's first character in uppercase hexadecimal without leading zeros ("6"
// for ACK, "15" for NAK). Returns the empty text for an empty reply.
std::string ackText(const std::string& reply);
