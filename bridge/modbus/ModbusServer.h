// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/BridgeConfig.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class ModbusGateway;

// Modbus TCP on libmodbus: the library receives and checks every frame and composes every
// answer; the gateway decides what a request's devices are. One thread a client, so that a
// client that waits for a slow line holds up no other. A connection goes when a request is
// not whole within kWholeRequestMs of its first byte, when nothing came for idle_s since the
// last whole request, or when a frame is no Modbus TCP frame (a protocol identifier other
// than 0, an MBAP length that disagrees with the frame); one client address holds at most
// max_clients_per_address of the max_clients connections.
class ModbusServer {
public:
    static constexpr int kWholeRequestMs = 2000;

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
        std::uint32_t address = 0; // the peer's IPv4 address
        std::thread thread;
        std::atomic<bool> done = false;
        // When the request it is receiving began, on steadyMs()'s clock; 0: none.
        std::atomic<qint64> receivingSince = 0;
    };

    void accept();
    void serve(Client& client);
    void reapDone();
    // Cuts off the clients whose request is not whole within kWholeRequestMs of its first
    // byte; returns how long until the next may be, in ms.
    int cutSlowRequests();

    ModbusConfig m_config;
    ModbusGateway& m_gateway;
    int m_listening = -1;
    int m_wake = -1; // an eventfd that ends the accepting thread
    std::thread m_accepting;
    std::mutex m_mutex; // guards m_clients
    std::list<std::unique_ptr<Client>> m_clients;
};
