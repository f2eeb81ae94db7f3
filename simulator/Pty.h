// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

namespace simulator {

// A pseudo-terminal pair in raw mode: the controller holds the master, a client opens the
// slave by its name as if it were a serial port. The pair also keeps the slave open itself,
// so that a client closing its port between exchanges does not hang up the master.
class Pty {
public:
    // Returns nothing when no pseudo-terminal can be had.
    static std::unique_ptr<Pty> open();
    ~Pty();

    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return m_master; }
    // The speed a client set the pty to, in baud; 0 when none was set.
    int clientBaud() const;
    const std::string& slaveName() const { return m_slaveName; }

private:
    Pty(int master, int slave, std::string slaveName);
    int m_master;
    int m_slave;
    std::string m_slaveName;
};

} // namespace simulator
