// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Whether `path` is (or links to) the client side of a pseudo-terminal: the virtual serial
// ports of socat, ser2net and our own virtual controller. A pseudo-terminal carries bytes
// and keeps 8 data bits and no parity whatever it is told.
bool isPseudoTerminal(const QString& path);
