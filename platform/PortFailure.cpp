// SPDX-License-Identifier: MIT
#include "platform/PortFailure.h"

const char* failureCause(PortFailure failure) {
    switch (failure) {
    case PortFailure::None:
        return "none";
    case PortFailure::NoDevice:
        return "no such device";
    case PortFailure::Busy:
        return "busy";
    case PortFailure::NoPermission:
        return "no permission";
    case PortFailure::Lost:
        return "lost";
    case PortFailure::ConnectionRefused:
        return "connection refused";
    case PortFailure::HostNotFound:
        return "host not found";
    case PortFailure::ConnectTimeout:
        return "no answer to the connection";
    case PortFailure::ConnectionClosed:
        return "connection closed";
    case PortFailure::NotAnAddress:
        return "not a tcp:HOST:PORT address";
    case PortFailure::Other:
        break;
    }
    return "other";
}
