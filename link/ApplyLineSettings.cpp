// SPDX-License-Identifier: MIT
#include "link/ApplyLineSettings.h"

bool applyLineSettings(MSComm& port) {
    port.setCommPort(1);
    const bool settingsTaken = port.setSettings("9600,E,7,1");
    port.setInBufferSize(1024);
    port.setOutBufferSize(1024);
    port.setInputMode(0);
    port.setInputLen(0);
    port.setOutBufferCount(0);
    port.setInBufferCount(0);
    port.setHandshaking(0);
    return settingsTaken;
}

bool isLineSpeed(int baud) {
    for (const int speed : kLineSpeeds) {
        if (speed == baud) {
            return true;
        }
    }
    return false;
}

bool setLineSpeed(MSComm& port, int baud) {
    return isLineSpeed(baud) && port.setSettings(std::to_string(baud) + ",E,7,1");
}
