// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

class ModbusGateway;
struct ModbusRequest;
class QThread;

// Modbus RTU on a serial device through libmodbus's RTU backend: the library receives and
// checks every frame (its CRC) and composes every answer; the gateway decides, as for TCP.
// The bridge is a slave for every unit a line has, on one bus: a frame to another address is
// not for it and gets silence, as is a frame with a wrong CRC, one cut short, or what is no
// Modbus frame; the line is taken up again after the silence that ends a frame. A broadcast
// (unit 0) write is carried out on every line that allows it and never answered; a broadcast
// of anything else is not carried out.
//
// libmodbus's RTU context takes the requests for one address alone, and what follows one for
// another as that slave's answer: so the device's bytes reach the context through a socket
// pair, where the first byte of each frame, its address, is seen before the library reads
// it, and the context is set to that address for the frame.
//
// The device is opened as a line's is (its lock, a busy device refused), and again after
// kReopenMs when it cannot be or is lost; each change of state is one journal line, as is
// the first frame ignored after one that was answered.
class ModbusRtuServer {
public:
    static constexpr int kReopenMs = 2000;
    // How often the server's thread comes round when the bus is quiet.
    static constexpr int kTickMs = 1000;

    using Journal = std::function<void(const QString&)>;
    ModbusRtuServer(const ModbusConfig& config, ModbusGateway& gateway, Journal journal);
    ~ModbusRtuServer();
    ModbusRtuServer(const ModbusRtuServer&) = delete;
    ModbusRtuServer& operator=(const ModbusRtuServer&) = delete;

    // Starts the server's thread, which opens the device.
    void start();
    // Ends the server's thread after the request under way.
    void stop();
    // Whether its thread came round (a request answered, a quiet tick, an open tried) within
    // `ms`; safe from any thread.
    bool isAlive(qint64 ms) const;

private:
    struct Bus;
    void run();
    // Serves the open device `fd` until it is lost or the server stops.
    void serve(int fd);
    // Carries a broadcast write out on every line; nothing is answered.
    void broadcast(const ModbusRequest& request);

    ModbusConfig m_config;
    ModbusGateway& m_gateway;
    Journal m_journal;
    std::unique_ptr<QThread> m_thread;
    int m_wake = -1; // an eventfd that ends the server's waits
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_tick = 0; // on steadyMs()'s clock
};
