// SPDX-License-Identifier: MIT
#include "bridge/ServiceManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool notifyServiceManager(const char* state) {
    const char* path = std::getenv("NOTIFY_SOCKET");
    if (!path || (path[0] != '/' && path[0] != '@')) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(path);
    if (length >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path, length);
    if (path[0] == '@') {
        address.sun_path[0] = '\0'; // an abstract socket
    }
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    const ssize_t sent = sendto(socket, state, std::strlen(state), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), size);
    close(socket);
    return sent == static_cast<ssize_t>(std::strlen(state));
}

int watchdogIntervalMs() {
    const char* usec = std::getenv("WATCHDOG_USEC");
    if (!usec) {
        return 0;
    }
    if (const char* pid = std::getenv("WATCHDOG_PID"); pid && std::atol(pid) != getpid()) {
        return 0;
    }
    const long long value = std::atoll(usec);
    return value > 0 ? static_cast<int>(std::min(value / 1000, 24LL * 3600 * 1000)) : 0;
}
