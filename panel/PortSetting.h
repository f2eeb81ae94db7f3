// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The port chosen in the panel's window, kept between runs (QSettings, organisation and
// application "lampbench"): a device path, COM<n>, tcp:HOST:PORT, or the empty text for
// COM1, the default.
QString savedPortChoice();
void savePortChoice(const QString& choice);

// The line's speed chosen with the port, kept with it: 9600 unless another was chosen.
int savedBaud();
void saveBaud(int baud);
