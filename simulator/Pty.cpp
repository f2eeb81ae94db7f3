// SPDX-License-Identifier: MIT
#include "simulator/Pty.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace simulator {

std::unique_ptr<Pty> Pty::open() {
    // Raw, so that a client which sets nothing up (a script writing to the device) gets the
    // bytes as they are: no echo, no line editing, no newline translation.
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        return nullptr;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<Pty>(new Pty(master, slave, name));
}

Pty::Pty(int master, int slave, std::string slaveName)
    : m_master(master)
    , m_slave(slave)
    , m_slaveName(std::move(slaveName)) {
}

Pty::~Pty() {
    ::close(m_master);
    ::close(m_slave);
}

} // namespace simulator
