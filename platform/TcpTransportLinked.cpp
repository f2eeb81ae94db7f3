// SPDX-License-Identifier: MIT
#include "platform/TcpTransportMaker.h"

#include "platform/TcpTransport.h"

std::unique_ptr<Transport> makeTcpTransport() {
    return std::make_unique<TcpTransport>();
}
