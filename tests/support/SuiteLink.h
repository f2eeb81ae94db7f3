// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/VirtualController.h"

#include <QString>
#include <string>

// A virtual controller's path of its own: a link in a folder that the suite holds until it
// ends, under a name that no other controller of the suite is given. A client that opens
// the path again after its controller has gone finds nothing there, where the raw
// /dev/pts/N may by then be another program's pty, and no other program on the machine
// comes upon the controller by its number. Returns the path, which is the controller's
// devicePath() from then on, or the empty text when the link cannot be made.
std::string linkInSuiteFolder(simulator::VirtualController& plc);

// The folder itself, made at its first use and removed when the suite ends.
QString suiteFolder();
