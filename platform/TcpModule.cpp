// SPDX-License-Identifier: MIT
#include "platform/TcpModule.h"

#include "platform/TcpTransport.h"

// The module's one exported name; everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) Transport* lampbenchMakeTcpTransport() {
    return new TcpTransport;
}
