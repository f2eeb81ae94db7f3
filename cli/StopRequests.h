// SPDX-License-Identifier: MIT
#pragma once

// Ctrl-C and its kin, for a program that ends only once the exchange under way is over: on
// Linux SIGINT and SIGTERM, held back while the link works; on Windows the console's
// Ctrl-C, Ctrl-Break and close.
class StopRequests {
public:
    // From here on a stop request is kept for stopRequestedWithin instead of ending the
    // program.
    StopRequests();
    // Waits up to `ms` (0: not at all) for a stop request. Returns true when one came.
    bool stopRequestedWithin(long long ms);
};
