// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>

// Windows only. The names the device manager shows for the serial ports present
// ("USB-SERIAL CH340 (COM4)"), by COM name in capitals; a port it has no name for is left out.
// The empty table when the device manager cannot be asked.
QHash<QString, QString> portFriendlyNames();
