// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusRtuServer.h"

#include "bridge/LinePoller.h"
#include "bridge/modbus/ModbusGateway.h"
#include "bridge/modbus/ModbusReply.h"
#include "bridge/modbus/ModbusRequest.h"
#include "link/MessageTexts.h"
#include "platform/SerialTransport.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <modbus/modbus.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the library waits for the next byte of a frame before it takes the frame as cut
// short: far longer than the protocol's 1.5 characters, since a USB adapter or a pty hands
// on a frame's bytes in bursts.
constexpr int kByteTimeoutMs = 100;

qint64 steadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The silence that ends a frame, 3.5 characters of 11 bits; 1750 us above 19200 baud.
qint64 frameGapUs(int baud) {
    return baud > 19200 ? 1750 : 3.5 * 11 * 1000000 / baud;
}

// Writes all of `data` to the non-blocking `fd`; false when it cannot.
bool writeAll(int fd, const std::uint8_t* data, ssize_t length) {
    while (length > 0) {
        const ssize_t sent = write(fd, data, static_cast<std::size_t>(length));
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN) {
                return false;
            }
            pollfd wait{fd, POLLOUT, 0};
            if (poll(&wait, 1, 1000) <= 0) {
                return false;
            }
            continue;
        }
        data += sent;
        length -= sent;
    }
    return true;
}

int pending(int fd) {
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : 0;
}

QString tr(const char* text) {
    return QCoreApplication::translate("Bridge", text);
}

} // namespace

// One open device: its bytes go to the pair's near end, from where the context reads them at
// its end, and what the context sends goes back to the device.
struct ModbusRtuServer::Bus {
    int device = -1;
    int near = -1; // the pump's end of the pair
    int far = -1;  // the context's end
    std::atomic<qint64> lastByteUs = 0;
    std::atomic<bool> carrying = false; // bytes read from the device, not yet in the pair
    std::atomic<bool> lost = false;
    QString lostWhy;
    int end = eventfd(0, EFD_CLOEXEC); // ends the pump

    ~Bus() { close(end); }

    // Until the device is lost, or `wake` or `end` is readable.
    void pump(int wake) {
        std::uint8_t buffer[512];
        for (;;) {
            pollfd waits[4] = {
                {device, POLLIN, 0}, {near, POLLIN, 0}, {wake, POLLIN, 0}, {end, POLLIN, 0}};
            if (poll(waits, 4, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (waits[2].revents || waits[3].revents) {
                break;
            }
            if (waits[0].revents & POLLIN) {
                carrying = true;
                const ssize_t got = read(device, buffer, sizeof buffer);
                if (got > 0) {
                    lastByteUs = steadyUs();
                    const bool handed = writeAll(near, buffer, got);
                    carrying = false;
                    if (!handed) {
                        break;
                    }
                } else {
                    carrying = false;
                    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                        lostWhy = QString::fromLocal8Bit(std::strerror(got == 0 ? EIO : errno));
                        break;
                    }
                }
            } else if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                lostWhy = tr("the device hung up");
                break;
            }
            if (waits[1].revents & POLLIN) {
                const ssize_t got = read(near, buffer, sizeof buffer);
                if (got <= 0 || !writeAll(device, buffer, got)) {
                    if (got > 0) {
                        lostWhy = QString::fromLocal8Bit(std::strerror(errno));
                    }
                    break;
                }
            }
        }
        lost = true;
        // The context's read ends.
        shutdown(near, SHUT_RDWR);
    }
};

ModbusRtuServer::ModbusRtuServer(const ModbusConfig& config, ModbusGateway& gateway,
                                 Journal journal)
    : m_config(config)
    , m_gateway(gateway)
    , m_journal(std::move(journal)) {
}

ModbusRtuServer::~ModbusRtuServer() {
    stop();
}

bool ModbusRtuServer::isAlive(qint64 ms) const {
    // Between two ticks lies at most the reopen's wait, or a request that waits for its line.
    return steadyMs() - m_tick <= std::max(kTickMs, kReopenMs) + ms;
}

void ModbusRtuServer::start() {
    m_tick = steadyMs();
    m_wake = eventfd(0, EFD_CLOEXEC);
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

void ModbusRtuServer::stop() {
    if (!m_thread) {
        return;
    }
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = write(m_wake, &one, sizeof one);
    m_thread->wait();
    m_thread.reset();
    close(m_wake);
}

void ModbusRtuServer::run() {
    const QString device = m_config.serial;
    const LineSettings line{m_config.baud,
                            m_config.parity == 'N'   ? Parity::None
                            : m_config.parity == 'O' ? Parity::Odd
                                                     : Parity::Even,
                            8, m_config.stopBits == 2 ? StopBits::Two : StopBits::One};
    QStringList units;
    for (const int unit : m_gateway.units()) {
        units << QString::number(unit);
    }
    const QString setting = QStringLiteral("%1 8%2%3")
                                .arg(m_config.baud)
                                .arg(QLatin1Char(m_config.parity))
                                .arg(m_config.stopBits);
    QString lastWhy;
    while (!m_stopping) {
        m_tick = steadyMs();
        SerialTransport port;
        if (port.open(device, PortSetup{line})) {
            lastWhy.clear();
            m_journal(tr("modbus rtu %1: serving unit %2 at %3")
                          .arg(device, units.join(QStringLiteral(", ")), setting));
            serve(static_cast<int>(port.serialPort().handle()));
            port.close();
            if (m_stopping) {
                break;
            }
        } else {
            const QString why = QString::fromStdString(portFailureText(
                port.failure(), device.toStdString(), port.failureDetail().toStdString()));
            if (why != lastWhy) {
                m_journal(tr("modbus rtu %1: %2 (trying again every %3 s)")
                              .arg(device, why)
                              .arg(kReopenMs / 1000));
                lastWhy = why;
            }
        }
        pollfd wait{m_wake, POLLIN, 0};
        poll(&wait, 1, kReopenMs);
    }
}

void ModbusRtuServer::broadcast(const ModbusRequest& request) {
    const bool write = request.function == 5 || request.function == 6 || request.function == 15 ||
                       request.function == 16;
    if (!write || request.exception) {
        m_journal(tr("modbus rtu %1: a broadcast of function %2 not carried out: a broadcast "
                     "carries writes alone")
                      .arg(m_config.serial)
                      .arg(request.function));
        return;
    }
    // Every line at once, each through its own queue, as a slave each.
    std::vector<std::pair<int, std::future<ModbusAnswer>>> writes;
    for (const int unit : m_gateway.units()) {
        ModbusRequest toUnit = request;
        toUnit.unit = unit;
        writes.emplace_back(unit, std::async(std::launch::async,
                                             [this, toUnit] { return m_gateway.serve(toUnit); }));
    }
    QStringList refused;
    int carried = 0;
    for (auto& [unit, write] : writes) {
        const int exception = write.get().exception;
        if (exception == 0) {
            ++carried;
        } else {
            refused << tr("unit %1: %2")
                           .arg(unit)
                           .arg(QString::fromUtf8(
                               modbus_strerror(static_cast<int>(MODBUS_ENOBASE) + exception)));
        }
    }
    if (!refused.isEmpty()) {
        m_journal(tr("modbus rtu %1: a broadcast write of function %2 at %3 carried out on %4 "
                     "line(s), not on %5")
                      .arg(m_config.serial)
                      .arg(request.function)
                      .arg(request.address)
                      .arg(carried)
                      .arg(refused.join(QStringLiteral(", "))));
    }
}

void ModbusRtuServer::serve(int fd) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        m_journal(tr("modbus rtu %1: %2")
                      .arg(m_config.serial, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    Bus bus;
    bus.device = fd;
    bus.near = pair[0];
    bus.far = pair[1];
    const QByteArray device = m_config.serial.toLocal8Bit();
    // Never connected: the device is the pump's, the context only reads and writes its end
    // of the pair.
    modbus_t* ctx =
        modbus_new_rtu(device.constData(), m_config.baud, m_config.parity, 8, m_config.stopBits);
    if (!ctx) {
        close(pair[0]);
        close(pair[1]);
        return;
    }
    modbus_set_socket(ctx, bus.far);
    modbus_set_byte_timeout(ctx, 0, kByteTimeoutMs * 1000);
    std::thread pump([&bus, this] { bus.pump(m_wake); });

    const qint64 gapUs = frameGapUs(m_config.baud);
    // Discards what comes until the bus has been silent for a frame's gap: the end of a frame
    // not for the bridge, or of one it could not take. False when the server stops or the
    // device is lost meanwhile.
    const auto skipToSilence = [&]() {
        std::uint8_t junk[512];
        for (;;) {
            // Alive, however long a noisy bus takes to fall silent.
            m_tick = steadyMs();
            while (recv(bus.far, junk, sizeof junk, MSG_DONTWAIT) > 0) {
            }
            pollfd waits[2] = {{bus.far, POLLIN, 0}, {m_wake, POLLIN, 0}};
            const timespec gap{0, static_cast<long>(gapUs * 1000)};
            if (ppoll(waits, 2, &gap, nullptr) < 0 && errno != EINTR) {
                return false;
            }
            if (waits[1].revents || bus.lost) {
                return false;
            }
            if (!(waits[0].revents & POLLIN) && !bus.carrying && pending(fd) == 0 &&
                steadyUs() - bus.lastByteUs >= gapUs) {
                return true;
            }
        }
    };

    bool ignoring = false; // since the last request taken
    int moreIgnored = 0;
    const auto ignored = [&](const QString& why) {
        if (!ignoring) {
            m_journal(tr("modbus rtu %1: a frame ignored: %2").arg(m_config.serial, why));
            ignoring = true;
        } else {
            ++moreIgnored;
        }
    };
    const auto taken = [&]() {
        if (moreIgnored > 0) {
            m_journal(tr("modbus rtu %1: %2 more frames ignored before this request")
                          .arg(m_config.serial)
                          .arg(moreIgnored));
        }
        ignoring = false;
        moreIgnored = 0;
    };

    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stopping && !bus.lost) {
        m_tick = steadyMs();
        pollfd waits[2] = {{bus.far, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = poll(waits, 2, kTickMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (waits[1].revents) {
            break;
        }
        if (ready == 0) {
            continue;
        }
        std::uint8_t unit = 0;
        if (recv(bus.far, &unit, 1, MSG_PEEK | MSG_DONTWAIT) != 1) {
            break; // the pump is gone
        }
        if (unit != MODBUS_BROADCAST_ADDRESS && !m_gateway.serves(unit)) {
            // Another slave's request, or its answer: silence, as the protocol has it.
            if (!skipToSilence()) {
                break;
            }
            continue;
        }
        modbus_set_slave(ctx, unit);
        const int length = modbus_receive(ctx, query);
        if (length <= 0) {
            if (bus.lost || m_stopping) {
                break;
            }
            ignored(errno == EMBBADCRC   ? tr("wrong CRC")
                    : errno == ETIMEDOUT ? tr("cut short")
                                         : QString::fromUtf8(modbus_strerror(errno)));
            if (!skipToSilence()) {
                break;
            }
            continue;
        }
        taken();
        const ModbusRequest request = modbusRequest(query, length - 2, 1);
        if (unit == MODBUS_BROADCAST_ADDRESS) {
            broadcast(request);
            continue;
        }
        const ModbusAnswer answer = m_gateway.serve(request);
        if (modbusReply(ctx, query, length, request, answer) < 0 && bus.lost) {
            break;
        }
    }
    const bool lost = bus.lost && !m_stopping;
    // Ends the pump, if the device did not.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ended = write(bus.end, &one, sizeof one);
    pump.join();
    modbus_set_socket(ctx, -1);
    modbus_free(ctx);
    close(pair[0]);
    close(pair[1]);
    if (lost) {
        m_journal(
            tr("modbus rtu %1: lost (%2); opening it again").arg(m_config.serial, bus.lostWhy));
    }
}
