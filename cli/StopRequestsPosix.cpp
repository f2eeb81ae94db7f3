// SPDX-License-Identifier: MIT
#include "cli/StopRequests.h"

#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

sigset_t stopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    return stops;
}

} // namespace

StopRequests::StopRequests() {
    const sigset_t stops = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

bool StopRequests::stopRequestedWithin(long long ms) {
    const sigset_t stops = stopSignals();
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000);
    wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
    while (true) {
        const int got = sigtimedwait(&stops, nullptr, &wait);
        if (got == SIGINT || got == SIGTERM) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}
