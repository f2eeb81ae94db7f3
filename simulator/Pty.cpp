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

int Pty::clientBaud() const {
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0) {
        return 0;
    }
    switch (cfgetispeed(&settings)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B0:
        return 0;
    default:
        return -1;
    }
}

Pty::~Pty() {
    ::close(m_master);
    ::close(m_slave);
}

} // namespace simulator
