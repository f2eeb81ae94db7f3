// SPDX-License-Identifier: MIT
#pragma once

// Why the port could not be used.
enum class PortFailure {
    None,
    NoDevice,     // no such device (a cable not plugged in)
    Busy,         // held by another program
    NoPermission, // the user may not open the device
    Lost,         // the device went away during an exchange
    // A serial device server, reached over TCP:
    ConnectionRefused, // nothing listens at that port
    HostNotFound,      // the host name is not known
    ConnectTimeout,    // no answer to the connection within the budget
    ConnectionClosed,  // the server closed the connection during an exchange
    NotAnAddress,      // "tcp:" and no HOST:PORT behind it
    Other,
};

// The cause in a few English words, for the frame trace: "no such device", "busy" ...
const char* failureCause(PortFailure failure);
