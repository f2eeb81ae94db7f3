// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// The result of a write or force from the reply its exchange gave: the hex code of the
// ACK or NAK, "6" or "15", or the empty text when the exchange failed (its box has been
// shown). A NAK is shown first as "PLC 拒绝了该命令！": the operator asked for an action
// and must learn that the controller refused it.
std::string acknowledgementOf(const std::optional<std::string>& reply);
