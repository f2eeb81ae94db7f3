// SPDX-License-Identifier: MIT
// Measures lampbench-bridge's Modbus TCP reads from the poll against their floor: a bare
// libmodbus server, a thread a connection, answering from a mapping it holds. The same
// libmodbus client drives both, each client on its own connection doing requests back to
// back; the runs alternate between the two, and each figure is the minimum and the median
// of the runs, with the bridge's median over the floor's. Prints figures; asserts nothing.
//
//   FC3 of 1 and of 125 registers (D0-D124), FC1 and FC2 of 1,536 bits (M0-M1535, the
//   longest run of bits the map has), with 1 and with 8 clients; and the requests a second
//   with 8 clients. Then a read on demand: FC3 of 125 registers that no poll reads, from a
//   second line at line pace, one request at a time, against the time its frames need on
//   the line.
//
//   Then Modbus RTU the same way, one master on a pty pair (socat) for each: the bridge's
//   server against libmodbus's own RTU slave. A pty carries bytes at once, whatever the baud
//   rate: what is measured is each side's own time, not the line's.
//
//   modbus_bench [runs] [requests]   (default 7 runs of 2,000 requests a client)

#include "simulator/VirtualController.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SuiteLink.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <list>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRegisters = 125;
constexpr int kBits = 1536;

// The floor: libmodbus's own server, a thread a connection, as the bridge has it.
class FloorServer {
public:
    FloorServer() {
        m_map = modbus_mapping_new_start_address(0, kBits, 0, kBits, 0, kRegisters, 0, kRegisters);
        for (int i = 0; i < kRegisters; ++i) {
            m_map->tab_registers[i] = m_map->tab_input_registers[i] = static_cast<uint16_t>(i);
        }
        for (int i = 0; i < kBits; ++i) {
            m_map->tab_bits[i] = m_map->tab_input_bits[i] = static_cast<uint8_t>(i & 1);
        }
        m_port = unusedLoopbackPort();
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", m_port);
        m_listening = modbus_tcp_listen(ctx, 64);
        modbus_set_socket(ctx, -1);
        modbus_free(ctx);
        m_accepting = std::thread([this] { accept(); });
    }
    ~FloorServer() {
        m_stopping = true;
        shutdown(m_listening, SHUT_RDWR);
        close(m_listening);
        m_accepting.join();
        for (std::thread& client : m_clients) {
            client.join();
        }
        modbus_mapping_free(m_map);
    }
    quint16 port() const { return m_port; }

private:
    void accept() {
        while (!m_stopping) {
            const int socket = ::accept(m_listening, nullptr, nullptr);
            if (socket < 0) {
                return;
            }
            m_clients.emplace_back([this, socket] { serve(socket); });
        }
    }
    void serve(int socket) {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", m_port);
        modbus_set_socket(ctx, socket);
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            const int length = modbus_receive(ctx, query);
            if (length < 0 || (length > 0 && modbus_reply(ctx, query, length, m_map) < 0)) {
                break;
            }
        }
        modbus_close(ctx);
        modbus_free(ctx);
    }

    modbus_mapping_t* m_map = nullptr;
    quint16 m_port = 0;
    int m_listening = -1;
    std::atomic<bool> m_stopping = false;
    std::thread m_accepting;
    std::list<std::thread> m_clients;
};

// The floor over RTU: libmodbus's own slave for unit 1 on the bus end of a pty pair.
class FloorRtuServer {
public:
    explicit FloorRtuServer(const QString& bus) {
        m_map = modbus_mapping_new_start_address(0, kBits, 0, kBits, 0, kRegisters, 0, kRegisters);
        const QByteArray device = bus.toLocal8Bit();
        m_ctx = modbus_new_rtu(device.constData(), 19200, 'E', 8, 1);
        modbus_set_slave(m_ctx, 1);
        // A receive comes back now and then, so that the server can stop.
        modbus_set_indication_timeout(m_ctx, 0, 200000);
        if (modbus_connect(m_ctx) == 0) {
            m_serving = std::thread([this] { serve(); });
        }
    }
    ~FloorRtuServer() {
        m_stopping = true;
        if (m_serving.joinable()) {
            m_serving.join();
        }
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        modbus_mapping_free(m_map);
    }

private:
    void serve() {
        std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!m_stopping) {
            const int length = modbus_receive(m_ctx, query);
            if (length > 0) {
                modbus_reply(m_ctx, query, length, m_map);
            }
        }
    }

    modbus_mapping_t* m_map = nullptr;
    modbus_t* m_ctx = nullptr;
    std::atomic<bool> m_stopping = false;
    std::thread m_serving;
};

// What one request reads.
struct Request {
    const char* name;
    int function;
    int address;
    int count;
};

struct Run {
    std::vector<double> micros; // each request's, all clients together
    double perSecond = 0;
    int failed = 0;
};

// `clients` connections to `port`, each doing `requests` of `request` back to back; with
// `rtu`, one master on that serial device instead.
Run measure(quint16 port, int unit, const Request& request, int clients, int requests,
            const QString& rtu = QString()) {
    std::vector<std::vector<double>> micros(static_cast<std::size_t>(clients));
    std::atomic<int> failed = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            const QByteArray device = rtu.toLocal8Bit();
            modbus_t* ctx = rtu.isEmpty() ? modbus_new_tcp("127.0.0.1", port)
                                          : modbus_new_rtu(device.constData(), 19200, 'E', 8, 1);
            modbus_set_slave(ctx, unit);
            modbus_set_response_timeout(ctx, 5, 0);
            const bool connected = modbus_connect(ctx) == 0;
            if (!connected) {
                // None of its requests is made: each counts as failed, not as no figure.
                failed += requests;
            }
            ++ready;
            while (!go) {
                std::this_thread::yield();
            }
            std::vector<std::uint16_t> registers(kRegisters);
            std::vector<std::uint8_t> bits(kBits);
            auto& mine = micros[static_cast<std::size_t>(c)];
            mine.reserve(static_cast<std::size_t>(requests));
            for (int i = 0; connected && i < requests; ++i) {
                const auto start = Clock::now();
                int got = -1;
                switch (request.function) {
                case 1:
                    got = modbus_read_bits(ctx, request.address, request.count, bits.data());
                    break;
                case 2:
                    got = modbus_read_input_bits(ctx, request.address, request.count, bits.data());
                    break;
                default:
                    got = modbus_read_registers(ctx, request.address, request.count,
                                                registers.data());
                    break;
                }
                if (got != request.count) {
                    ++failed;
                    continue;
                }
                mine.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    while (ready < clients) {
        std::this_thread::yield();
    }
    const auto start = Clock::now();
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Run run;
    for (const auto& mine : micros) {
        run.micros.insert(run.micros.end(), mine.begin(), mine.end());
    }
    run.perSecond = double(run.micros.size()) / seconds;
    run.failed = failed;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The minimum and median over runs: of each run's median latency, and of its throughput.
struct Figures {
    std::vector<double> medians;
    std::vector<double> rates;
    int failed = 0;
    void add(const Run& run) {
        medians.push_back(median(run.micros));
        rates.push_back(run.perSecond);
        failed += run.failed;
    }
};

QString readList() {
    QStringList devices;
    for (int d = 0; d < kRegisters; ++d) {
        devices << QStringLiteral("D%1").arg(d);
    }
    for (int m = 0; m < kBits; m += 8) {
        devices << QStringLiteral("M%1").arg(m);
    }
    return devices.join(QLatin1Char(' '));
}

// The time a read of `registers` on demand needs on a 9600-baud line, ten bits a character:
// frames of at most 64 bytes, each an 11-character request and an answer of two characters
// a byte and four more.
double onDemandLineMs(int registers) {
    int characters = 0;
    for (int bytes = registers * 2; bytes > 0; bytes -= 64) {
        characters += 11 + 2 * std::min(bytes, 64) + 4;
    }
    return characters * 10 * 1000.0 / 9600.0;
}

// `reads` requests of 125 registers at `unit`, one at a time, after one that is not counted
// (it waits for the line to be open); the median and the line time. A read on demand may
// take half of each poll period: one refused as busy (exception 06) is asked again 50 ms
// later, and the one answered is timed.
void onDemand(quint16 port, int unit, int reads) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
    modbus_set_slave(ctx, unit);
    modbus_set_response_timeout(ctx, 5, 0);
    std::vector<std::uint16_t> registers(kRegisters);
    const auto readOnce = [&]() -> double {
        for (int tries = 0; tries < 200; ++tries) {
            const auto start = Clock::now();
            if (modbus_read_registers(ctx, 0, kRegisters, registers.data()) == kRegisters) {
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            if (errno != EMBXSBUSY) {
                std::printf("on demand: %s\n", modbus_strerror(errno));
                return -1;
            }
            QThread::msleep(50);
        }
        std::printf("on demand: busy for 10 s\n");
        return -1;
    };
    std::vector<double> millis;
    int failed = 0;
    if (modbus_connect(ctx) != 0 || readOnce() < 0) {
        failed = reads;
    } else {
        for (int i = 0; i < reads; ++i) {
            const double took = readOnce();
            if (took < 0) {
                ++failed;
            } else {
                millis.push_back(took);
            }
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
    const double line = onDemandLineMs(kRegisters);
    const double took = median(millis);
    std::printf("on demand, 125 registers  %d reads  median %7.1f ms  line time %6.1f ms  "
                "ratio %.3f  failures %d\n",
                reads, took, line, took / line, failed);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const int requests = argc > 2 ? std::max(10, atoi(argv[2])) : 2000;

    Broker broker;
    if (!broker.isListening()) {
        std::printf("modbus_bench: %s\n", qPrintable(broker.error()));
        return 1;
    }
    simulator::VirtualController plc;
    const QString device = QString::fromStdString(linkInSuiteFolder(plc));
    // The line the reads on demand go to: at line pace, its poll a byte every 2 s, so that
    // half a period (what reads on demand may take of it) holds four frames.
    simulator::VirtualController paced;
    paced.setLineTiming(true);
    const QString pacedDevice = QString::fromStdString(linkInSuiteFolder(paced));
    const quint16 port = unusedLoopbackPort();
    QTemporaryDir bridgeBus;
    QTemporaryDir floorBus;
    PtyPair bridgeRtu(bridgeBus.path());
    PtyPair floorRtu(floorBus.path());
    for (PtyPair* pair : {&bridgeRtu, &floorRtu}) {
        if (const QString why = pair->start(); !why.isEmpty()) {
            std::printf("modbus_bench: %s\n", qPrintable(why));
            return 1;
        }
    }
    BridgeRun bridge(QStringLiteral(LAMPBENCH_BRIDGE),
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0."
                                    "1:%2\nmax_clients=64\nmax_clients_per_address=64\n"
                                    "serial=%6\n"
                                    "[line.l]\nport=%3\nunit=1\nperiod_ms=1000\nread=%4\n"
                                    "[line.o]\nport=%5\nunit=2\nperiod_ms=2000\nread=Y0\n")
                         .arg(broker.port())
                         .arg(port)
                         .arg(device, readList(), pacedDevice, bridgeRtu.bus()));
    FloorServer floor;
    FloorRtuServer floorRtuServer(floorRtu.bus());
    // Wait for the bridge's first round: every read below comes from the poll.
    bool answering = false;
    for (int tries = 0; tries < 300 && !answering && bridge.isRunning(); ++tries) {
        answering = measure(port, 1, {"", 3, 0, kRegisters}, 1, 1).failed == 0;
        if (!answering) {
            QThread::msleep(100);
        }
    }
    if (!answering) {
        std::printf("modbus_bench: the bridge does not answer: %s\n", qPrintable(bridge.stop()));
        return 1;
    }

    const Request kinds[] = {
        {"FC3 1 register", 3, 0, 1},
        {"FC3 125 registers", 3, 0, kRegisters},
        {"FC1 1536 bits", 1, 0, kBits},
        {"FC2 1536 bits", 2, 0, kBits},
    };
    std::printf("%d runs of %d requests a client, alternating; latency in us, min / median of "
                "the runs' medians\n",
                runs, requests);
    std::printf("%-20s %7s %17s %17s %7s %21s %7s\n", "request", "clients", "floor", "bridge",
                "ratio", "requests/s floor/bridge", "ratio");
    for (const Request& request : kinds) {
        for (const int clients : {1, 8}) {
            Figures floorFigures;
            Figures bridgeFigures;
            for (int run = 0; run < runs; ++run) {
                // Alternate which goes first, so that neither always meets a warmer machine.
                if (run % 2 == 0) {
                    floorFigures.add(measure(floor.port(), 1, request, clients, requests));
                    bridgeFigures.add(measure(port, 1, request, clients, requests));
                } else {
                    bridgeFigures.add(measure(port, 1, request, clients, requests));
                    floorFigures.add(measure(floor.port(), 1, request, clients, requests));
                }
            }
            const auto minOf = [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            };
            const double floorMedian = median(floorFigures.medians);
            const double bridgeMedian = median(bridgeFigures.medians);
            const double floorRate = median(floorFigures.rates);
            const double bridgeRate = median(bridgeFigures.rates);
            std::printf("%-20s %7d %7.1f / %7.1f %7.1f / %7.1f %7.2f %10.0f / %10.0f %7.2f%s\n",
                        request.name, clients, minOf(floorFigures.medians), floorMedian,
                        minOf(bridgeFigures.medians), bridgeMedian, bridgeMedian / floorMedian,
                        floorRate, bridgeRate, bridgeRate / floorRate,
                        floorFigures.failed + bridgeFigures.failed > 0 ? "  (some failed)" : "");
        }
    }
    onDemand(port, 2, runs);
    std::printf("\nModbus RTU over a pty pair, one master; latency in us, min / median of the "
                "runs' medians\n");
    std::printf("%-20s %17s %17s %7s\n", "request", "floor", "bridge", "ratio");
    for (const Request& request : kinds) {
        Figures floorFigures;
        Figures bridgeFigures;
        for (int run = 0; run < runs; ++run) {
            if (run % 2 == 0) {
                floorFigures.add(measure(0, 1, request, 1, requests, floorRtu.master()));
                bridgeFigures.add(measure(0, 1, request, 1, requests, bridgeRtu.master()));
            } else {
                bridgeFigures.add(measure(0, 1, request, 1, requests, bridgeRtu.master()));
                floorFigures.add(measure(0, 1, request, 1, requests, floorRtu.master()));
            }
        }
        const auto minOf = [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        };
        const double floorMedian = median(floorFigures.medians);
        const double bridgeMedian = median(bridgeFigures.medians);
        std::printf("%-20s %7.1f / %7.1f %7.1f / %7.1f %7.2f%s\n", request.name,
                    minOf(floorFigures.medians), floorMedian, minOf(bridgeFigures.medians),
                    bridgeMedian, bridgeMedian / floorMedian,
                    floorFigures.failed + bridgeFigures.failed > 0 ? "  (some failed)" : "");
    }
    bridge.stop();
    return 0;
}
