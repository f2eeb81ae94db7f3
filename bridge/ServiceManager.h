// SPDX-License-Identifier: MIT
#pragma once

// The bridge's word to systemd, by the notification socket it names in NOTIFY_SOCKET.
// Without one (started by hand), nothing is sent.

// Sends `state` ("READY=1", "WATCHDOG=1", "STOPPING=1"). Returns true when it was sent;
// false without a socket or when it could not be reached.
bool notifyServiceManager(const char* state);

// How often the watchdog wants to hear from this process, in milliseconds (WATCHDOG_USEC,
// for this PID when WATCHDOG_PID is set); 0 when no watchdog is set.
int watchdogIntervalMs();
