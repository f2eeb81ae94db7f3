#pragma once

#include <QString>
#include <functional>

// The device that stands for serial port COM<commPort> at this moment.
// On Windows that is COM<n> itself. On Linux it is the n-th USB serial adapter when one is
// plugged in (/dev/ttyUSB<n-1>, then /dev/ttyACM<n-1>: today's programming cables are USB
// adapters), otherwise the n-th built-in port /dev/ttyS<n-1>. It is looked up again at every
// open, so a cable plugged in after start-up is found at the next exchange.
// `exists` tells whether a device file is present; the default asks the file system.
QString comPortDevice(int commPort, const std::function<bool(const QString&)>& exists = {});
