// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QString>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class ModbusGateway;

// Modbus TCP on libmodbus: the library receives and checks every frame and composes every
// answer; the gateway decides what a request's devices are. One thread a client, so that a
// client that sends a frame slowly, or waits for a slow line, holds up no other.
class ModbusServer {
public:
    ModbusServer(const ModbusConfig& config, ModbusGateway& gateway);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Listens on the configured address. Returns false, with `why` set to one line, when it
    // cannot (a port below 1024 needs privilege; one in use).
    bool start(QString* why);
    // Closes the listening socket and every client's connection, and waits for their threads.
    void stop();

private:
    struct Client {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> done = false;
    };

    void accept();
    void serve(Client& client);
    void reapDone();

    ModbusConfig m_config;
    ModbusGateway& m_gateway;
    int m_listening = -1;
    int m_wake = -1; // an eventfd that ends the accepting thread
    std::thread m_accepting;
    std::mutex m_mutex; // guards m_clients
    std::list<std::unique_ptr<Client>> m_clients;
};
