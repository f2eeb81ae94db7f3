// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusServer.h"

#include "bridge/LinePoller.h"
#include "bridge/modbus/ModbusGateway.h"
#include "bridge/modbus/ModbusReply.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connection's own context, which sends and receives on `socket`.
struct Context {
    explicit Context(int socket)
        : ctx(modbus_new_tcp("127.0.0.1", 502)) {
        if (ctx) {
            modbus_set_socket(ctx, socket);
        }
    }
    ~Context() {
        if (ctx) {
            modbus_free(ctx);
        }
    }
    modbus_t* ctx;
};

// How many bytes of the frame libmodbus received in `adu` (`length` bytes) are still to
// come, as its MBAP header says: 0 when it holds, more for a function whose data the library
// does not frame (it takes the function code alone); -1 when it is no Modbus TCP frame: a
// protocol identifier other than 0, or a length that disagrees with what the library framed.
int bytesStillToCome(const std::uint8_t* adu, int length) {
    if (length < 8 || adu[2] != 0 || adu[3] != 0) {
        return -1;
    }
    const int declared = adu[4] << 8 | adu[5]; // the unit and the PDU
    const int received = length - 6;
    if (declared == received) {
        return 0;
    }
    const int function = adu[7];
    const bool framed = (function >= 1 && function <= 6) || function == 15 || function == 16 ||
                        function == 22 || function == 23;
    if (framed || declared < received || declared > MODBUS_TCP_MAX_ADU_LENGTH - 6) {
        return -1;
    }
    return declared - received;
}

} // namespace

ModbusServer::ModbusServer(const ModbusConfig& config, ModbusGateway& gateway)
    : m_config(config)
    , m_gateway(gateway) {
}

ModbusServer::~ModbusServer() {
    stop();
}

bool ModbusServer::start(QString* why) {
    const QByteArray host = m_config.host.toLatin1();
    modbus_t* ctx = modbus_new_tcp(host.constData(), m_config.port);
    if (ctx) {
        m_listening = modbus_tcp_listen(ctx, m_config.maxClients);
    }
    const int error = errno;
    if (!ctx || m_listening < 0) {
        *why = QCoreApplication::translate("Bridge", "modbus %1:%2: cannot listen: %3%4")
                   .arg(m_config.host)
                   .arg(m_config.port)
                   .arg(QString::fromLocal8Bit(std::strerror(error)))
                   .arg(error == EACCES ? QCoreApplication::translate(
                                              "Bridge", " (a port below 1024 needs privilege)")
                                        : QString());
        if (ctx) {
            modbus_free(ctx);
        }
        return false;
    }
    // The listening socket is ours from here on; the context only made it.
    modbus_set_socket(ctx, -1);
    modbus_free(ctx);
    m_wake = eventfd(0, EFD_CLOEXEC);
    m_accepting = std::thread([this] { accept(); });
    return true;
}

void ModbusServer::stop() {
    if (!m_accepting.joinable()) {
        return;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = write(m_wake, &one, sizeof one);
    m_accepting.join();
    close(m_listening);
    close(m_wake);
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& client : m_clients) {
            shutdown(client->socket, SHUT_RDWR);
        }
    }
    for (const auto& client : m_clients) {
        client->thread.join();
        close(client->socket);
    }
    m_clients.clear();
}

void ModbusServer::reapDone() {
    const std::lock_guard lock(m_mutex);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            close((*it)->socket);
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

int ModbusServer::cutSlowRequests() {
    const qint64 now = steadyMs();
    qint64 next = kWholeRequestMs;
    const std::lock_guard lock(m_mutex);
    for (const auto& client : m_clients) {
        const qint64 since = client->receivingSince;
        if (since == 0) {
            continue;
        }
        const qint64 left = since + kWholeRequestMs - now;
        if (left <= 0) {
            // Its thread sees the connection end, and goes.
            shutdown(client->socket, SHUT_RDWR);
            client->receivingSince = 0;
        } else {
            next = std::min(next, left);
        }
    }
    return static_cast<int>(next);
}

void ModbusServer::accept() {
    int wait = kWholeRequestMs;
    for (;;) {
        pollfd waits[2] = {{m_listening, POLLIN, 0}, {m_wake, POLLIN, 0}};
        // A request that begins meanwhile is due no sooner than kWholeRequestMs from now.
        if (poll(waits, 2, wait) < 0 && errno != EINTR) {
            return;
        }
        if (waits[1].revents) {
            return;
        }
        reapDone();
        wait = cutSlowRequests();
        if (!(waits[0].revents & POLLIN)) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int socket =
            accept4(m_listening, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (socket < 0) {
            // Out of descriptors, say: the connection waits, and polling for it again at once
            // would only spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const std::lock_guard lock(m_mutex);
        const auto fromThere =
            std::count_if(m_clients.begin(), m_clients.end(), [&](const auto& client) {
                return client->address == peer.sin_addr.s_addr;
            });
        if (static_cast<int>(m_clients.size()) >= m_config.maxClients ||
            fromThere >= m_config.maxClientsPerAddress) {
            close(socket);
            continue;
        }
        // A client that stops reading fails the send after the idle time, and goes.
        const timeval idle{m_config.idleSeconds, 0};
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->address = peer.sin_addr.s_addr;
        Client* at = client.get();
        client->thread = std::thread([this, at] { serve(*at); });
        m_clients.push_back(std::move(client));
    }
}

void ModbusServer::serve(Client& client) {
    Context context(client.socket);
    if (context.ctx) {
        modbus_set_indication_timeout(context.ctx, static_cast<std::uint32_t>(m_config.idleSeconds),
                                      0);
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        const int header = modbus_get_header_length(context.ctx);
        qint64 lastWhole = steadyMs();
        for (;;) {
            // Idle time counts from the last whole request, however slowly bytes come.
            const qint64 idleLeft = lastWhole + m_config.idleSeconds * 1000LL - steadyMs();
            pollfd wait{client.socket, POLLIN, 0};
            if (idleLeft <= 0 || poll(&wait, 1, static_cast<int>(idleLeft)) <= 0) {
                break;
            }
            client.receivingSince = steadyMs();
            // -1: the client closed, took too long over the request, or sent what is no
            // Modbus frame; the connection goes.
            const int length = modbus_receive(context.ctx, query);
            if (length < 0) {
                break;
            }
            if (length == 0) {
                client.receivingSince = 0;
                continue;
            }
            const int more = bytesStillToCome(query, length);
            std::uint8_t rest[MODBUS_TCP_MAX_ADU_LENGTH];
            if (more < 0 || (more > 0 && recv(client.socket, rest, static_cast<std::size_t>(more),
                                              MSG_WAITALL) != more)) {
                break;
            }
            client.receivingSince = 0;
            const ModbusRequest request = modbusRequest(query, length, header);
            const ModbusAnswer answer = m_gateway.serve(request);
            if (modbusReply(context.ctx, query, length, request, answer) < 0) {
                break;
            }
            // From its answer: a client that waited for a slow line was not idle.
            lastWhole = steadyMs();
        }
        // The socket is closed by whoever reaps the client, not by the context.
        modbus_set_socket(context.ctx, -1);
    }
    shutdown(client.socket, SHUT_RDWR);
    client.done = true;
}
