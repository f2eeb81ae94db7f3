// SPDX-License-Identifier: MIT
#include "link/ApplyLineSettings.h"
#include "link/ByteCommands.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MessageTexts.h"
#include "simulator/VirtualController.h"
#include "tests/support/CliRun.h"
#include "tests/support/DeviceServer.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/SuiteLink.h"
#include "tests/support/TraceCapture.h"

#include <QTest>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A controller behind a serial device server: Debian's ser2net bridges a loopback TCP
// port to the virtual controller's pty, and the port is named tcp:HOST:PORT. One
// connection an exchange; the link does not know it is not a serial port.
class tst_DeviceServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void operations();
    void cliThroughTheServer();
    void connectFailures_data();
    void connectFailures();
    void serverStoppedMidExchange();
    void keptConnection();
    void keptConnectionIsDrained();
    void serverThatNeverStopsSending();
    void serverThatClosesAtOnce();
};

namespace {

// A loopback server that takes one connection and, once the request has come, answers it as
// `answer` says: by sending until the client goes (`stream`), or by saying a few words and
// closing.
class HostileServer {
public:
    HostileServer(bool stream, std::string words)
        : HostileServer([this](int client) { answer(client); }) {
        m_stream = stream;
        m_words = std::move(words);
    }
    // A server that serves its one connection with `serve`.
    explicit HostileServer(std::function<void(int)> serveClient)
        : m_serve(std::move(serveClient)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            m_port = ntohs(address.sin_port);
            m_thread = std::thread([this] { serve(); });
        }
    }
    ~HostileServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listener);
    }
    QString portName() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }

private:
    void serve() {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        m_serve(client);
        ::close(client);
    }

    void answer(int client) {
        char request[64];
        if (::recv(client, request, sizeof request, 0) > 0) {
            if (m_stream) {
                std::string digits;
                for (int i = 0; i < 4096; ++i) {
                    digits += "0123456789ABCDEF";
                }
                // Bounded, so that the server stops by itself: about 1 GB at the most.
                for (int i = 0; i < 16384; ++i) {
                    if (::send(client, digits.data(), digits.size(), MSG_NOSIGNAL) < 0) {
                        break;
                    }
                }
            } else {
                ::send(client, m_words.data(), m_words.size(), MSG_NOSIGNAL);
            }
        }
    }

    std::function<void(int)> m_serve;
    bool m_stream = false;
    std::string m_words;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// A loopback server that takes one connection only and answers every request on it with
// ACK; after each answer, it sends a few characters of noise when the test asks for them.
class ChattyServer {
public:
    QString portName() const { return m_server.portName(); }
    // Has the noise sent, between two exchanges, and returns once it is out.
    void sendNoise() {
        std::unique_lock lock(m_mutex);
        ++m_noiseAsked;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(20),
                           [&] { return m_noiseSent == m_noiseAsked; });
    }

private:
    void serve(int client) {
        // Each send goes out at once, not held back for the client's acknowledgement.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char request[64];
        int answered = 0;
        while (::recv(client, request, sizeof request, 0) > 0) {
            ::send(client, "\x06", 1, MSG_NOSIGNAL);
            ++answered;
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, std::chrono::seconds(20),
                                    [&] { return m_noiseAsked >= answered; })) {
                break;
            }
            ::send(client, "\r\nnoise", 7, MSG_NOSIGNAL);
            ++m_noiseSent;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_noiseAsked = 0;
    int m_noiseSent = 0;
    HostileServer m_server{[this](int client) {
        serve(client);
    }}; // last: it starts serving
};

// A loopback listener whose queue of connections is full and never taken: further
// connections get no answer, as from a device server that is switched off.
class DeafListener {
public:
    DeafListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        // The queue holds one; two more fill it and the kernel's backlog for it.
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
            m_fillers.push_back(filler);
        }
    }
    ~DeafListener() {
        for (const int fd : m_fillers) {
            ::close(fd);
        }
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

} // namespace

void tst_DeviceServer::init() {
    if (!DeviceServer::isInstalled()) {
        QSKIP("ser2net is not installed (apt install ser2net; ./scripts/test installs it)");
    }
}

void tst_DeviceServer::operations() {
    simulator::VirtualController plc;
    plc.setByte(0xA0, 0x81);
    DeviceServer server(QString::fromStdString(linkInSuiteFolder(plc)));
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    MSComm port(server.portName());
    applyLineSettings(port);
    RecordedMessages messages;
    const int descriptors = openDescriptors();

    QCOMPARE(Byte_Read(port, "00A0"), std::string("10000001"));
    QCOMPARE(Byte_Write(port, "00A0", 0x3C), std::string("6"));
    QCOMPARE(int(plc.byte(0xA0)), 0x3C);
    QCOMPARE(Bit_Set(port, "0500"), std::string("6"));
    QCOMPARE(Bit_Rst(port, "0502"), std::string("6"));
    QCOMPARE(int(plc.byte(0xA0)), 0x39);
    QCOMPARE(dataOf(readBytes(port, "00A0", 2)), std::string("3900"));
    // The same frames as on a serial line.
    QCOMPARE(QByteArray::fromStdString(plc.takeReceived()).left(11),
             QByteArray::fromHex("02 30 30 30 41 30 30 31 03 36 35"));
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!port.PortOpen());
    QCOMPARE(openDescriptors(), descriptors);
}

void tst_DeviceServer::cliThroughTheServer() {
    simulator::VirtualController plc;
    plc.setByte(0x80, 0x0F);
    DeviceServer server(QString::fromStdString(linkInSuiteFolder(plc)));
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    const CliRun run =
        runProgram(QStringLiteral(LAMPBENCH_CLI), {"--port", server.portName(), "read", "X0"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("X0-X7 = 0F (00001111)\n"));
}

void tst_DeviceServer::connectFailures_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("tcp:127.0.0.1:%1").arg(unusedLoopbackPort());
    QTest::newRow("connection refused") << refused << "无法连接 " + refused + "：连接被拒绝！";
    const QString unknown = QStringLiteral("tcp:no-such-host.invalid:4001");
    QTest::newRow("host not found") << unknown << "无法连接 " + unknown + "：找不到主机！";
    QTest::newRow("no answer to the connection") << QString() << QString();
}

void tst_DeviceServer::connectFailures() {
    QFETCH(QString, device);
    QFETCH(QString, message);
    DeafListener deaf;
    if (device.isEmpty()) {
        QVERIFY(deaf.port() != 0);
        device = QStringLiteral("tcp:127.0.0.1:%1").arg(deaf.port());
        message = "无法连接 " + device + "：连接无应答！";
    }
    MSComm port(device);
    applyLineSettings(port);
    RecordedMessages messages;
    QCOMPARE(Bit_Set(port, "0500"), std::string());
    QCOMPARE(messages.texts, QStringList{message});
    QVERIFY(!port.PortOpen());
}

void tst_DeviceServer::serverStoppedMidExchange() {
    simulator::VirtualController plc;
    DeviceServer server(QString::fromStdString(linkInSuiteFolder(plc)));
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    MSComm port(server.portName());
    applyLineSettings(port);
    RecordedMessages messages;

    // The request reaches the controller, which does not answer; meanwhile the server dies.
    plc.injectFault(simulator::Fault::Silence);
    std::thread stopper([&] {
        if (plc.waitForRequests(1, std::chrono::seconds(20))) {
            ::kill(pid_t(server.pid()), SIGKILL);
        }
    });
    const std::string result = Byte_Read(port, "00A0");
    stopper.join();
    QCOMPARE(result, std::string());
    QCOMPARE(messages.texts, QStringList{"与 " + server.portName() + " 的连接在通信中断开！"});
    QVERIFY(!port.PortOpen());
}

void tst_DeviceServer::keptConnection() {
    simulator::VirtualController plc;
    plc.setByte(0xA0, 0x81);
    plc.setByte(0xA1, 0x42);
    DeviceServer server(QString::fromStdString(linkInSuiteFolder(plc)));
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    MSComm port(server.portName());
    applyLineSettings(port);
    const int descriptors = openDescriptors();
    port.setKeepConnection(true);

    QCOMPARE(dataOf(readBytes(port, "00A0", 1)), std::string("81"));
    QCOMPARE(forceBit(port, "0501", true).kind, Outcome::Kind::Ok);
    QVERIFY(!port.PortOpen());
    // After a failure the connection is made anew: the rest of a late answer, still on its
    // way, spoils at most the exchange it runs into.
    plc.injectFault(simulator::Fault::Late);
    QCOMPARE(readBytes(port, "00A0", 1).kind, Outcome::Kind::TimedOut);
    plc.waitIdle();
    readBytes(port, "00A0", 2);
    QCOMPARE(dataOf(readBytes(port, "00A0", 2)), std::string("8342"));

    port.setKeepConnection(false);
    QCOMPARE(openDescriptors(), descriptors);
}

void tst_DeviceServer::keptConnectionIsDrained() {
    // The server serves one connection: every exchange goes over it. Noise that comes after
    // an answer waits on it for the next exchange, which starts without it (a force's answer
    // is its first character).
    ChattyServer server;
    MSComm port(server.portName());
    applyLineSettings(port);
    port.setKeepConnection(true);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(forceBit(port, "0500", true).kind, Outcome::Kind::Ok);
        server.sendNoise();
    }
}

void tst_DeviceServer::serverThatNeverStopsSending() {
    // Hex digits at full speed, never a frame: the read budget still ends the exchange, each
    // read takes in a receive buffer's worth, and the trace stays a line of bounded length.
    HostileServer server(true, std::string());
    MSComm port(server.portName());
    applyLineSettings(port);
    TraceCapture trace;
    const Outcome outcome = readBytes(port, "00A0", 1);
    QCOMPARE(outcome.kind, Outcome::Kind::TimedOut);
    QVERIFY(!port.PortOpen());
    QCOMPARE(trace.lines().size(), 3);
    QVERIFY2(trace.lines().at(1).contains(QLatin1String("more bytes)")),
             qPrintable(trace.lines().at(1)));
    QVERIFY(trace.lines().at(1).size() < 1000);
}

void tst_DeviceServer::serverThatClosesAtOnce() {
    // What ser2net does when its serial device is missing: it says so, and closes.
    HostileServer server(false, "\r\nDevice open failure: No such file or directory\r\n");
    MSComm port(server.portName());
    applyLineSettings(port);
    const Outcome outcome = readBytes(port, "00A0", 1);
    QCOMPARE(outcome.kind, Outcome::Kind::Lost);
    QCOMPARE(
        QString::fromStdString(outcomeText(outcome)),
        QStringLiteral("与 %1 的连接在通信中断开：Device open failure: No such file or directory")
            .arg(server.portName()));
}

QTEST_GUILESS_MAIN(tst_DeviceServer)
#include "tst_device_server.moc"
