// SPDX-License-Identifier: MIT
#include "bridge/OpenFiles.h"

#include <sys/resource.h>

long raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 30 : static_cast<long>(limit.rlim_cur);
}

long openFilesNeeded(long lines) {
    // A line's port and its thread's event loop; the broker's connection, the signals and
    // the libraries' own take the rest.
    return 64 + 3 * lines;
}
