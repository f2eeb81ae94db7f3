// SPDX-License-Identifier: MIT
// lampbench-bridge over Modbus TCP and Modbus RTU: the real program against virtual
// controllers on ptys, with Debian's mbpoll and npm's modbus-serial as the masters (over RTU
// on a pty pair socat joins), and the map and the request decoding on their own.

#include "bridge/LinePoints.h"
#include "bridge/modbus/ModbusImage.h"
#include "bridge/modbus/ModbusMap.h"
#include "bridge/modbus/ModbusRequest.h"
#include "simulator/VirtualController.h"
#include "tests/support/BridgeRun.h"
#include "tests/support/Broker.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MqttProbe.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SuiteLink.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

const QString kBridge = QStringLiteral(LAMPBENCH_BRIDGE);

// The libmodbus words mbpoll prints for each exception.
const QString kIllegalFunction = QStringLiteral("Illegal function");
const QString kIllegalAddress = QStringLiteral("Illegal data address");
const QString kServerFailure = QStringLiteral("Slave device or server failure");
const QString kNoPath = QStringLiteral("Gateway path unavailable");
const QString kNoAnswer = QStringLiteral("Target device failed to respond");
// What mbpoll says when no slave answers on the bus.
const QString kSilence = QStringLiteral("Connection timed out");

// What one run of mbpoll printed: the values it read, or the failure it reports.
struct Polled {
    QList<qint64> values;
    QString failure;
    bool written = false;
};

// Where a master reaches the bridge: its Modbus TCP port on the loopback, or, with
// `device`, the far end of the bus its Modbus RTU is on (19200 8E1, its default).
struct Over {
    quint16 port = 0;
    QString device;
    QStringList line = {"-b", "19200", "-P", "even", "-s", "1"};
};

// mbpoll once against the bridge over `over`, with PDU addresses (-0), with `options` and,
// for a write, `values`.
Polled mbpoll(const Over& over, const QStringList& options, const QStringList& values = {}) {
    QProcess process;
    QStringList arguments = over.device.isEmpty()
                                ? QStringList{"-m", "tcp", "-p", QString::number(over.port)}
                                : QStringList{"-m", "rtu", "-d", "8"} + over.line;
    arguments << QStringList{"-0", "-1", "-o", "5"} << options
              << (over.device.isEmpty() ? QStringLiteral("127.0.0.1") : over.device);
    if (!values.isEmpty()) {
        // A write takes its count from its values.
        const qsizetype count = arguments.indexOf(QStringLiteral("-c"));
        arguments.remove(count, 2);
        arguments << QStringLiteral("--") << values;
    }
    process.start(QStringLiteral("mbpoll"), arguments);
    QElapsedTimer waited;
    waited.start();
    // The test's own sockets are served meanwhile.
    while (process.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
        process.waitForFinished(20);
        QCoreApplication::processEvents();
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    Polled polled;
    static const QRegularExpression value(QStringLiteral("^\\[\\d+\\]:\\s+(-?\\d+)"),
                                          QRegularExpression::MultilineOption);
    for (auto it = value.globalMatch(out); it.hasNext();) {
        polled.values << it.next().captured(1).toLongLong();
    }
    polled.written = out.contains(QLatin1String("Written"));
    if (err.contains(QLatin1String("failed"))) {
        polled.failure = err.trimmed();
    }
    return polled;
}

Polled mbpoll(quint16 port, const QStringList& options, const QStringList& values = {}) {
    return mbpoll(Over{port, QString()}, options, values);
}

QStringList options(int unit, const QString& table, int address, int count = 1) {
    return {"-a", QString::number(unit),    "-t", table,
            "-r", QString::number(address), "-c", QString::number(count)};
}

QString lineSection(const QString& name, const QString& port, const QString& more) {
    return QStringLiteral("[line.%1]\nport=%2\n%3\n").arg(name, port, more);
}

// Waits until `unit` answers a read of `address` with values, or `seconds` pass.
bool waitAnswering(const Over& over, int unit, int address, int seconds = 30) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < seconds * 1000) {
        if (!mbpoll(over, options(unit, "4", address)).values.isEmpty()) {
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

// A request of ours, for what no client here sends: the MBAP header and `pdu`.
QByteArray rawRequest(int unit, const QByteArray& pdu) {
    QByteArray adu;
    adu.append('\x00').append('\x07').append('\x00').append('\x00');
    adu.append(static_cast<char>((pdu.size() + 1) >> 8)).append(static_cast<char>(pdu.size() + 1));
    adu.append(static_cast<char>(unit)).append(pdu);
    return adu;
}

bool waitAnswering(quint16 port, int unit, int address, int seconds = 30) {
    return waitAnswering(Over{port, QString()}, unit, address, seconds);
}

// Writes `frame` as it is to the master's end of the bus: a fault no master here sends.
bool sendRaw(const QString& device, const QByteArray& frame) {
    QFile bus(device);
    return bus.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
           bus.write(frame) == frame.size();
}

} // namespace

class tst_modbus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mapsEveryRow_data();
    void mapsEveryRow();
    void answersFromTheRoundsImage_data();
    void answersFromTheRoundsImage();
    void decodesRequests_data();
    void decodesRequests();
    void refusesABadConfiguration_data();
    void refusesABadConfiguration();
    void refusesAPortInUse();
    void reads_data();
    void reads();
    void writes_data();
    void writes();
    // Before a fault leaves the FX2N's line not answering until its next round.
    void carriesOutABroadcastWrite();
    void failedWriteIsNotRepeated_data();
    void failedWriteIsNotRepeated();
    void answersWhatNoClientSends_data();
    void answersWhatNoClientSends();
    void closesWhatIsNoModbusTcp_data();
    void closesWhatIsNoModbusTcp();
    void dribblersLeaveARealClientServed_data();
    void dribblersLeaveARealClientServed();
    void refusesAStaleValue();
    void floodStarvesNoOtherLine();
    void floodLeavesTheLinesPollsFresh();
    void anotherClient_data();
    void anotherClient();
    void dropsClients();
    // Modbus RTU alone.
    void ignoresWhatIsNotForIt_data();
    void ignoresWhatIsNotForIt();
    void refusesABusyDevice();
    void opensTheDeviceAgain();

private:
    // The transport a row of a table goes over: the first column of those that go over both.
    Over over(bool rtu) const { return rtu ? Over{0, m_bus->master()} : Over{m_port, QString()}; }

    QTemporaryDir m_dir;
    std::unique_ptr<PtyPair> m_bus; // the bridge's Modbus RTU
    std::unique_ptr<Broker> m_broker;
    simulator::VirtualController m_fx3u;
    simulator::VirtualController m_fx2n;
    std::unique_ptr<BridgeRun> m_bridge;
    quint16 m_port = 0;
};

void tst_modbus::initTestCase() {
    QVERIFY2(!systemProgram(QStringLiteral("mbpoll")).isEmpty(),
             "mbpoll is not installed (apt install mbpoll)");
    m_broker = std::make_unique<Broker>();
    QVERIFY2(m_broker->isListening(), qPrintable(m_broker->error()));
    m_fx3u.setModel(simulator::VirtualController::Model::FX3U);
    m_fx3u.poke(false, 0x0100, "81");       // M0, M7
    m_fx3u.poke(false, 0x01BF, "80");       // M1535
    m_fx3u.poke(false, 0x0000, "02");       // S1
    m_fx3u.poke(false, 0x00C0, "20");       // TS5
    m_fx3u.poke(false, 0x01C0, "08");       // CS3
    m_fx3u.poke(false, 0x00A0, "0501");     // Y0, Y2, Y10
    m_fx3u.poke(false, 0x0080, "03");       // X0, X1
    m_fx3u.poke(false, 0x10C8, "D2042A00"); // D100 1234, D101 42
    m_fx3u.poke(false, 0x13FE, "0100");     // D511 1
    m_fx3u.poke(true, 0x4400, "0200");      // D512 2
    m_fx3u.poke(true, 0x47D0, "0700");      // D1000 7
    m_fx3u.poke(true, 0x7E7E, "0900");      // D7999 9
    m_fx3u.poke(false, 0x0E00, "0500");     // D8000 5
    m_fx3u.poke(true, 0x8258, "0300");      // D8300 3
    m_fx3u.poke(false, 0x080A, "6400");     // T5 100
    m_fx3u.poke(false, 0x0A0A, "0B00");     // C5 11
    m_fx3u.poke(false, 0x0C00, "A0860100"); // C200 100000
    m_fx2n.poke(false, 0x10C8, "2A00");     // D100 42
    const QString fx3u = QString::fromStdString(linkInSuiteFolder(m_fx3u));
    const QString fx2n = QString::fromStdString(linkInSuiteFolder(m_fx2n));
    m_port = unusedLoopbackPort();
    m_bus = std::make_unique<PtyPair>(m_dir.path());
    const QString made = m_bus->start();
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // The FX2N's line polls once only, so that a fault set for a write meets the write.
    m_bridge = std::make_unique<BridgeRun>(
        kBridge,
        QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0.1:%2\n"
                       "serial=%3\n")
                .arg(m_broker->port())
                .arg(m_port)
                .arg(m_bus->bus()) +
            lineSection("fx3u", fx3u,
                        "unit=1\nperiod_ms=200\nread=X0 Y0 M0 S0 TS0 CS0 D100 D8000 T5 C5 C200\n"
                        "write=Y0 M0 S0 D100 D200 D201 C200") +
            lineSection("fx2n", fx2n, "unit=2\nperiod_ms=3600000\nread=D100\nwrite=D100 D1000") +
            lineSection("gone", m_dir.filePath("ttyUSB9"), "unit=3\nread=Y0"));
    QVERIFY(m_bridge->isRunning());
    QVERIFY(waitAnswering(m_port, 1, 100));
    QVERIFY(waitAnswering(m_port, 2, 100));
    QVERIFY(waitAnswering(over(true), 1, 100));
    QVERIFY(waitAnswering(over(true), 2, 100));
    // Modbus's own default for a serial line.
    QVERIFY2(m_bridge->waitToSay(QStringLiteral("serving unit 1, 2, 3 at 19200 8E1")),
             qPrintable(m_bridge->saidSoFar()));
}

void tst_modbus::mapsEveryRow_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("device"); // empty: none there
    QTest::addColumn<int>("byte");       // the register's or the bit's byte address
    QTest::addColumn<bool>("extended");

    const int coils = static_cast<int>(ModbusTable::Coils);
    const int inputs = static_cast<int>(ModbusTable::DiscreteInputs);
    const int registers = static_cast<int>(ModbusTable::HoldingRegisters);
    QTest::newRow("M0") << coils << 0x0000 << "M0" << 0x100 << false;
    QTest::newRow("M1535, the port's last") << coils << 0x05FF << "M1535" << 0x1BF << false;
    QTest::newRow("M1536 past the port") << coils << 0x0600 << "" << 0 << false;
    QTest::newRow("M8000, the RUN flag") << coils << 0x1E00 << "M8000" << 0x1E0 << false;
    QTest::newRow("M8255, the base map's last") << coils << 0x1EFF << "M8255" << 0x1FF << false;
    QTest::newRow("M8256 extended") << coils << 0x1F00 << "M8256" << 0x8C20 << true;
    QTest::newRow("M8511 as an input") << inputs << 0x1FFF << "M8511" << 0x8C3F << true;
    QTest::newRow("S999") << coils << 0x23E7 << "S999" << 0x07C << false;
    QTest::newRow("S1000 past the port") << coils << 0x23E8 << "" << 0 << false;
    QTest::newRow("TS255") << coils << 0x30FF << "TS255" << 0x0DF << false;
    QTest::newRow("TS256 past the port") << coils << 0x3100 << "" << 0 << false;
    QTest::newRow("CS7") << inputs << 0x3207 << "CS7" << 0x1C0 << false;
    QTest::newRow("Y10 counts in octal") << coils << 0x3308 << "Y10" << 0x0A1 << false;
    QTest::newRow("Y377") << coils << 0x33FF << "Y377" << 0x0BF << false;
    QTest::newRow("X377 as an input") << inputs << 0x34FF << "X377" << 0x09F << false;
    QTest::newRow("X0 is no coil") << coils << 0x3400 << "" << 0 << false;
    QTest::newRow("past the bits") << inputs << 0x3500 << "" << 0 << false;
    QTest::newRow("D0") << registers << 0x0000 << "D0" << 0x1000 << false;
    QTest::newRow("D512 extended") << registers << 0x0200 << "D512" << 0x4400 << true;
    QTest::newRow("D7999") << registers << 0x1F3F << "D7999" << 0x7E7E << true;
    QTest::newRow("D8000") << registers << 0x1F40 << "D8000" << 0x0E00 << false;
    QTest::newRow("D8511") << registers << 0x213F << "D8511" << 0x83FE << true;
    QTest::newRow("TN0") << registers << 0x2140 << "T0" << 0x0800 << false;
    QTest::newRow("TN255") << registers << 0x223F << "T255" << 0x09FE << false;
    QTest::newRow("TN256 past the port") << registers << 0x2240 << "" << 0 << false;
    QTest::newRow("CN199") << registers << 0x2407 << "C199" << 0x0B8E << false;
    QTest::newRow("CN200 low word") << registers << 0x2408 << "C200" << 0x0C00 << false;
    QTest::newRow("CN200 high word") << registers << 0x2409 << "C200" << 0x0C02 << false;
    QTest::newRow("CN255 high word") << registers << 0x2477 << "C255" << 0x0CDE << false;
    QTest::newRow("past the registers") << registers << 0x2478 << "" << 0 << false;
}

void tst_modbus::mapsEveryRow() {
    QFETCH(int, table);
    QFETCH(int, address);
    QFETCH(QString, device);
    QFETCH(int, byte);
    QFETCH(bool, extended);
    const auto kind = static_cast<ModbusTable>(table);
    const auto at = static_cast<std::uint16_t>(address);
    // The table requests are served by, computed once, says the same.
    const ModbusCell& cell = modbusCell(kind, at);
    QCOMPARE(cell.present, !device.isEmpty());
    if (cell.present) {
        QCOMPARE(cell.span.address, static_cast<std::uint32_t>(byte));
        QCOMPARE(cell.span.extended, extended);
    }
    if (kind == ModbusTable::HoldingRegisters) {
        const auto reg = modbusRegister(at);
        QCOMPARE(reg.has_value(), !device.isEmpty());
        if (reg) {
            QCOMPARE(reg->device, device);
            QCOMPARE(reg->span, (Span{extended, static_cast<std::uint32_t>(byte), 2}));
        }
        return;
    }
    const auto bit = modbusBit(kind, at);
    QCOMPARE(bit.has_value(), !device.isEmpty());
    if (bit) {
        QCOMPARE(bit->name, device);
        QCOMPARE(bit->span, (Span{extended, static_cast<std::uint32_t>(byte), 1}));
    }
}

void tst_modbus::answersFromTheRoundsImage_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cover");
    QTest::addColumn<QList<int>>("values");

    const int coils = static_cast<int>(ModbusTable::Coils);
    const int inputs = static_cast<int>(ModbusTable::DiscreteInputs);
    const int holding = static_cast<int>(ModbusTable::HoldingRegisters);
    const int input = static_cast<int>(ModbusTable::InputRegisters);
    const int whole = static_cast<int>(ModbusImage::Cover::Whole);
    const int missing = static_cast<int>(ModbusImage::Cover::Missing);
    const int partly = static_cast<int>(ModbusImage::Cover::Partly);
    QTest::newRow("Y0-Y7") << coils << 0x3300 << 8 << whole << QList<int>{1, 0, 1, 0, 0, 0, 0, 0};
    QTest::newRow("Y0-Y7 as inputs")
        << inputs << 0x3300 << 8 << whole << QList<int>{1, 0, 1, 0, 0, 0, 0, 0};
    QTest::newRow("Y0-Y10, one past the byte") << coils << 0x3300 << 9 << partly << QList<int>{};
    QTest::newRow("D100") << holding << 100 << 1 << whole << QList<int>{1234};
    QTest::newRow("D100 as an input register") << input << 100 << 1 << whole << QList<int>{1234};
    QTest::newRow("D99-D100") << holding << 99 << 2 << partly << QList<int>{};
    QTest::newRow("CN200, low word first")
        << holding << 0x2408 << 2 << whole << QList<int>{34464, 1};
    QTest::newRow("X0, refused in the round") << inputs << 0x3400 << 1 << missing << QList<int>{};
    QTest::newRow("X0 is no coil") << coils << 0x3400 << 1 << partly << QList<int>{};
    QTest::newRow("past the map") << holding << 0x2478 << 1 << partly << QList<int>{};
}

void tst_modbus::answersFromTheRoundsImage() {
    // A round of Y0-Y7, D100, C200 and X0-X7, whose X byte the controller refused.
    QFETCH(int, table);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(int, cover);
    QFETCH(QList<int>, values);
    QList<Point> points;
    QList<QByteArray> data;
    for (const auto& [entry, hex] : {std::pair{"Y0", "05"}, std::pair{"D100", "D204"},
                                     std::pair{"C200", "A0860100"}, std::pair{"X0", ""}}) {
        QString why;
        const auto entryPoints = pointsOf(QString::fromLatin1(entry), &why);
        QVERIFY2(entryPoints, qPrintable(why));
        for (const Point& point : *entryPoints) {
            points << point;
            data << QByteArray(hex);
        }
    }
    const ModbusCoverage coverage = modbusCoverage(points);
    const ModbusImage image(coverage, true, data, std::chrono::steady_clock::now());
    const auto kind = static_cast<ModbusTable>(table);
    const auto at = static_cast<std::uint16_t>(address);
    QCOMPARE(static_cast<int>(image.cover(kind, at, count)), cover);
    if (!values.isEmpty()) {
        QList<int> got;
        if (holdsBits(kind)) {
            for (const auto bit : image.bitsAt(at, count)) {
                got << bit;
            }
        } else {
            for (const auto reg : image.registersAt(at, count)) {
                got << reg;
            }
        }
        QCOMPARE(got, values);
    }
    // Before the first round, every polled address is there and none is read.
    const ModbusImage before(coverage);
    QVERIFY(!before.isRead());
    const int whole = static_cast<int>(ModbusImage::Cover::Whole);
    const int missing = static_cast<int>(ModbusImage::Cover::Missing);
    QCOMPARE(static_cast<int>(before.cover(kind, at, count)), cover == whole ? missing : cover);
}

void tst_modbus::decodesRequests_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("exception");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("read 125 registers")
        << QByteArray::fromHex("03000A007D") << 0 << 125 << QList<int>{};
    QTest::newRow("read 126 registers")
        << QByteArray::fromHex("03000A007E") << 3 << 0 << QList<int>{};
    QTest::newRow("read no coil") << QByteArray::fromHex("0100000000") << 3 << 0 << QList<int>{};
    QTest::newRow("read 2001 coils") << QByteArray::fromHex("01000007D1") << 3 << 0 << QList<int>{};
    QTest::newRow("force on") << QByteArray::fromHex("053303FF00") << 0 << 1 << QList<int>{1};
    QTest::newRow("force with 0x1234")
        << QByteArray::fromHex("0533031234") << 3 << 0 << QList<int>{};
    QTest::newRow("write one register")
        << QByteArray::fromHex("06006410E1") << 0 << 1 << QList<int>{0x10E1};
    QTest::newRow("write coils") << QByteArray::fromHex("0F0000000A020D01") << 0 << 10
                                 << QList<int>{1, 0, 1, 1, 0, 0, 0, 0, 1, 0};
    QTest::newRow("coils with a short byte count")
        << QByteArray::fromHex("0F0000000A010D") << 3 << 0 << QList<int>{};
    QTest::newRow("registers") << QByteArray::fromHex("1000C8000204000100 02").replace(' ', "") << 0
                               << 2 << QList<int>{1, 2};
    QTest::newRow("registers with data missing")
        << QByteArray::fromHex("1000C80002040001") << 3 << 0 << QList<int>{};
    QTest::newRow("read and write")
        << QByteArray::fromHex("170064000100C800020400010002") << 0 << 1 << QList<int>{1, 2};
    QTest::newRow("read and write, a byte count short")
        << QByteArray::fromHex("170064000100C80002030001") << 3 << 0 << QList<int>{};
    QTest::newRow("read and write of 122")
        << QByteArray::fromHex("170064000100C8007A") << 3 << 0 << QList<int>{};
    QTest::newRow("past 0xFFFF") << QByteArray::fromHex("03FFFF0002") << 2 << 0 << QList<int>{};
    QTest::newRow("diagnostics") << QByteArray::fromHex("0800000000") << 1 << 0 << QList<int>{};
    QTest::newRow("report server id") << QByteArray::fromHex("11") << 1 << 0 << QList<int>{};
    QTest::newRow("a function code alone") << QByteArray::fromHex("03") << 3 << 0 << QList<int>{};
}

void tst_modbus::decodesRequests() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, exception);
    QFETCH(int, count);
    QFETCH(QList<int>, values);
    const QByteArray adu = QByteArray::fromHex("00070000000009") + pdu;
    const ModbusRequest request = modbusRequest(
        reinterpret_cast<const std::uint8_t*>(adu.constData()), static_cast<int>(adu.size()), 7);
    QCOMPARE(request.exception, exception);
    QCOMPARE(request.unit, 9);
    if (exception == 0) {
        QCOMPARE(request.count, count);
        QList<int> got;
        for (auto bit : request.bits) {
            got << bit;
        }
        for (auto reg : request.registers) {
            got << reg;
        }
        QCOMPARE(got, values);
    }
}

void tst_modbus::refusesABadConfiguration_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("named");

    const QString broker = QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:1883\n");
    const QString modbus = QStringLiteral("[modbus]\nlisten=127.0.0.1:1502\n");
    const QString line = lineSection("l", "/dev/null", "read=Y0\nunit=1");
    QTest::newRow("a host name") << broker + "[modbus]\nlisten=localhost:1502\n" + line
                                 << "[modbus] listen: 'localhost:1502' is not IPV4-ADDRESS:PORT";
    QTest::newRow("no port") << broker + "[modbus]\nlisten=0.0.0.0\n" + line
                             << "[modbus] listen: '0.0.0.0' is not IPV4-ADDRESS:PORT";
    QTest::newRow("port 70000") << broker + "[modbus]\nlisten=0.0.0.0:70000\n" + line
                                << "[modbus] listen: '0.0.0.0:70000'";
    QTest::newRow("no listen") << broker + "[modbus]\nmax_clients=4\n" + line
                               << "[modbus] listen: missing";
    QTest::newRow("no clients") << broker + modbus + "max_clients=0\n" + line
                                << "[modbus] max_clients: '0' is not a number from 1 to 256";
    QTest::newRow("more slots an address than in all")
        << broker + modbus + "max_clients=4\nmax_clients_per_address=5\n" + line
        << "[modbus] max_clients_per_address: '5' is not a number from 1 to 4";
    QTest::newRow("unit 0") << broker + modbus + lineSection("l", "/dev/null", "read=Y0\nunit=0")
                            << "[line.l] unit: '0' is not a number from 1 to 247";
    QTest::newRow("unit 248") << broker + modbus +
                                     lineSection("l", "/dev/null", "read=Y0\nunit=248")
                              << "[line.l] unit: '248' is not a number from 1 to 247";
    QTest::newRow("one unit for two lines")
        << broker + modbus + line + lineSection("m", "/dev/null", "read=Y0\nunit=1")
        << "[line.m] unit: 1 already selects another line";
    QTest::newRow("a unit and no server") << broker + line << "[line.l] unit: there is no [modbus]";
    QTest::newRow("a server and no unit")
        << broker + modbus + lineSection("l", "/dev/null", "read=Y0")
        << "[modbus]: no line has a unit";
    QTest::newRow("misspelt key") << broker + modbus + "listen_port=1502\n" + line
                                  << "[modbus] listen_port: unknown key";
    const QString rtu = QStringLiteral("[modbus]\nserial=/dev/ttyUSB7\n");
    QTest::newRow("mark parity") << broker + rtu + "parity=mark\n" + line
                                 << "[modbus] parity: 'mark' is not none, even or odd";
    QTest::newRow("14400 baud") << broker + rtu + "baud=14400\n" + line
                                << "[modbus] baud: 14400 is not one of 1200,";
    QTest::newRow("three stop bits") << broker + rtu + "stop_bits=3\n" + line
                                     << "[modbus] stop_bits: '3' is not a number from 1 to 2";
    QTest::newRow("a device server as the bus")
        << broker + "[modbus]\nserial=tcp:10.0.0.5:4001\n" + line
        << "[modbus] serial: 'tcp:10.0.0.5:4001' is no serial device";
    QTest::newRow("a line's port as the bus")
        << broker + "[modbus]\nserial=/dev/null\n" + line
        << "[modbus] serial: /dev/null is also [line.l]'s port";
}

void tst_modbus::refusesABadConfiguration() {
    QFETCH(QString, config);
    QFETCH(QString, named);
    BridgeRun run(kBridge, config);
    QCOMPARE(run.exitStatus(), 2);
    const QStringList lines = run.stop().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("lampbench-bridge: ") + run.path()),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(named), qPrintable(lines[0]));
}

void tst_modbus::refusesAPortInUse() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    BridgeRun run(kBridge, QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\n"
                                          "listen=127.0.0.1:%2\n")
                                   .arg(m_broker->port())
                                   .arg(taken.serverPort()) +
                               lineSection("l", m_dir.filePath("ttyUSB8"), "read=Y0\nunit=1"));
    QCOMPARE(run.exitStatus(), 2);
    const QString err = run.stop();
    QVERIFY2(err.contains(QStringLiteral("lampbench-bridge: modbus 127.0.0.1:%1: cannot listen")
                              .arg(taken.serverPort())),
             qPrintable(err));
}

void tst_modbus::reads_data() {
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("table"); // as mbpoll's -t takes it
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QString>("failure");

    using V = QList<qint64>;
    // Every row over TCP and over RTU: the same map, units and rules.
    for (const bool rtu : {false, true}) {
        const auto row = [rtu](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, rtu ? " over RTU" : "") << rtu;
        };
        row("M0-M7, polled") << 1 << "0" << 0x0000 << 8 << V{1, 0, 0, 0, 0, 0, 0, 1} << "";
        row("M0 as an input") << 1 << "1" << 0x0000 << 1 << V{1} << "";
        row("M1535 on demand") << 1 << "0" << 0x05FF << 1 << V{1} << "";
        // The virtual controller is in RUN: M8000 on, M8001 off.
        row("M8000-M8001, RUN") << 1 << "0" << 0x1E00 << 2 << V{1, 0} << "";
        row("M8000 as an input on the FX2N") << 2 << "1" << 0x1E00 << 1 << V{1} << "";
        row("M8256 extended") << 1 << "0" << 0x1F00 << 1 << V{0} << "";
        row("M8256 on an FX2N") << 2 << "0" << 0x1F00 << 1 << V{} << kIllegalAddress;
        row("S0-S2") << 1 << "0" << 0x2000 << 3 << V{0, 1, 0} << "";
        row("TS5") << 1 << "0" << 0x3005 << 1 << V{1} << "";
        row("CS3") << 1 << "1" << 0x3203 << 1 << V{1} << "";
        row("Y0-Y7") << 1 << "0" << 0x3300 << 8 << V{1, 0, 1, 0, 0, 0, 0, 0} << "";
        row("Y7 and Y10 over two bytes") << 1 << "0" << 0x3307 << 2 << V{0, 1} << "";
        row("X0-X2") << 1 << "1" << 0x3400 << 3 << V{1, 1, 0} << "";
        row("X0 is no coil") << 1 << "0" << 0x3400 << 1 << V{} << kIllegalAddress;
        row("D100, polled") << 1 << "4" << 100 << 1 << V{1234} << "";
        row("D100 as an input register") << 1 << "3" << 100 << 1 << V{1234} << "";
        row("D100-D101, partly on demand") << 1 << "4" << 100 << 2 << V{1234, 42} << "";
        row("D511-D512 over both maps") << 1 << "4" << 511 << 2 << V{1, 2} << "";
        row("CN199-CN200 over both sizes") << 1 << "4" << 0x2407 << 3 << V{0, 34464, 1} << "";
        row("D1000 extended") << 1 << "4" << 1000 << 1 << V{7} << "";
        row("D7999") << 1 << "4" << 0x1F3F << 1 << V{9} << "";
        row("D8000") << 1 << "4" << 0x1F40 << 1 << V{5} << "";
        row("D8300 extended") << 1 << "4" << 0x206C << 1 << V{3} << "";
        row("TN5") << 1 << "4" << 0x2145 << 1 << V{100} << "";
        row("TN256, past the port") << 1 << "4" << 0x2240 << 1 << V{} << kIllegalAddress;
        row("CN5") << 1 << "4" << 0x2345 << 1 << V{11} << "";
        row("CN200, low word first") << 1 << "4" << 0x2408 << 2 << V{34464, 1} << "";
        row("CN200 as a 32-bit value") << 1 << "4:int" << 0x2408 << 1 << V{100000} << "";
        row("125 registers on demand") << 1 << "4" << 0 << 125 << V{} << "";
        row("past the map") << 1 << "4" << 0x2478 << 1 << V{} << kIllegalAddress;
        row("D1000 on an FX2N") << 2 << "4" << 1000 << 1 << V{} << kIllegalAddress;
        row("D100 on the FX2N") << 2 << "4" << 100 << 1 << V{42} << "";
        row("a line that is offline") << 3 << "0" << 0x3300 << 1 << V{} << kNoAnswer;
        // On a bus, another slave's address: silence, as the protocol has it.
        row("no line of that unit") << 9 << "4" << 100 << 1 << V{} << (rtu ? kSilence : kNoPath);
    }
}

void tst_modbus::reads() {
    QFETCH(bool, rtu);
    QFETCH(int, unit);
    QFETCH(QString, table);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(QList<qint64>, values);
    QFETCH(QString, failure);
    if (unit == 3) {
        // Offline once its first round has failed.
        QTRY_VERIFY_WITH_TIMEOUT(
            !mbpoll(over(rtu), options(unit, table, address, count)).failure.isEmpty(), 20000);
    }
    const Polled polled = mbpoll(over(rtu), options(unit, table, address, count));
    if (!failure.isEmpty()) {
        QVERIFY2(polled.failure.contains(failure), qPrintable(polled.failure));
        return;
    }
    QVERIFY2(polled.failure.isEmpty(), qPrintable(polled.failure));
    QCOMPARE(polled.values.size(), count);
    if (!values.isEmpty()) {
        QCOMPARE(polled.values, values);
    }
}

void tst_modbus::writes_data() {
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("address");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("extended"); // where the controller keeps it
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("failure");

    for (const bool rtu : {false, true}) {
        const auto row = [rtu](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, rtu ? " over RTU" : "") << rtu;
        };
        row("Y3 on") << "0" << 0x3303 << QStringList{"1"} << false << 0xA0 << "05"
                     << "0D"
                     << "";
        row("Y0 off") << "0" << 0x3300 << QStringList{"0"} << false << 0xA0 << "05"
                      << "04"
                      << "";
        row("M0-M7 at once") << "0" << 0x0000 << QStringList{"1", "1", "0", "0", "1", "0", "0", "0"}
                             << false << 0x100 << "81"
                             << "13"
                             << "";
        row("S2 on") << "0" << 0x2002 << QStringList{"1"} << false << 0x000 << "00"
                     << "04"
                     << "";
        row("D100") << "4" << 100 << QStringList{"4321"} << false << 0x10C8 << "D204"
                    << "E110"
                    << "";
        row("D200-D201 in one frame")
            << "4" << 200 << QStringList{"1", "2"} << false << 0x1190 << "00000000"
            << "01000200"
            << "";
        row("CN200 whole") << "4:int" << 0x2408 << QStringList{"100001"} << false << 0x0C00
                           << "A0860100"
                           << "A1860100"
                           << "";
        row("half of CN200") << "4" << 0x2408 << QStringList{"5"} << false << 0x0C00 << "A0860100"
                             << "A0860100" << kIllegalAddress;
        row("Y10, not in the write list")
            << "0" << 0x3308 << QStringList{"0"} << false << 0xA1 << "01"
            << "01" << kIllegalFunction;
        row("D101, not in the write list")
            << "4" << 101 << QStringList{"7"} << false << 0x10CA << "2A00"
            << "2A00" << kIllegalFunction;
        row("X0, an input") << "0" << 0x3400 << QStringList{"1"} << false << 0x80 << "03"
                            << "03" << kIllegalAddress;
    }
}

void tst_modbus::writes() {
    QFETCH(bool, rtu);
    QFETCH(QString, table);
    QFETCH(int, address);
    QFETCH(QStringList, values);
    QFETCH(bool, extended);
    QFETCH(int, byte);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, failure);
    m_fx3u.poke(extended, static_cast<std::size_t>(byte), before.toStdString());
    const Polled polled = mbpoll(over(rtu), options(1, table, address, int(values.size())), values);
    if (failure.isEmpty()) {
        QVERIFY2(polled.written, qPrintable(polled.failure));
    } else {
        QVERIFY2(polled.failure.contains(failure), qPrintable(polled.failure));
    }
    // The answer comes after the controller's ACK: what it holds is written by then.
    QCOMPARE(QString::fromStdString(m_fx3u.peek(extended, static_cast<std::size_t>(byte),
                                                static_cast<std::size_t>(after.size() / 2))),
             after);
}

void tst_modbus::failedWriteIsNotRepeated_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("frame"); // the write's frame, from its command on
    QTest::addColumn<int>("sent");      // how often it reached the controller

    // In this order: after "no answer" the line counts as not answering until its next
    // round (an hour away here), and a write is answered at once, as over MQTT.
    QTest::newRow("NAK") << static_cast<int>(simulator::Fault::Nak) << 100 << "110C802" << 1;
    QTest::newRow("D1000 on an FX2N")
        << static_cast<int>(simulator::Fault::None) << 1000 << "E1047D002" << 1;
    QTest::newRow("no answer") << static_cast<int>(simulator::Fault::Silence) << 100 << "110C802"
                               << 1;
    QTest::newRow("behind a line that did not answer")
        << static_cast<int>(simulator::Fault::None) << 100 << "110C802" << 0;
}

void tst_modbus::failedWriteIsNotRepeated() {
    QFETCH(int, fault);
    QFETCH(int, address);
    QFETCH(QString, frame);
    QFETCH(int, sent);
    m_fx2n.poke(false, 0x10C8, "2A00");
    m_fx2n.takeReceived();
    m_fx2n.injectFault(static_cast<simulator::Fault>(fault));
    const Polled polled =
        mbpoll(m_port, options(2, "4", address), QStringList{QStringLiteral("99")});
    m_fx2n.clearFault();
    QVERIFY2(polled.failure.contains(kServerFailure), qPrintable(polled.failure));
    QCOMPARE(m_fx2n.peek(false, 0x10C8, 2), std::string("2A00"));
    const QString received = QString::fromStdString(m_fx2n.takeReceived());
    QCOMPARE(received.count(frame), sent);
}

void tst_modbus::answersWhatNoClientSends_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("answer"); // the answer's PDU

    QTest::newRow("diagnostics") << QByteArray::fromHex("0800000000")
                                 << QByteArray::fromHex("8801");
    QTest::newRow("function 0 with data")
        << QByteArray::fromHex("0000640001") << QByteArray::fromHex("8001");
    QTest::newRow("report server id") << QByteArray::fromHex("11") << QByteArray::fromHex("9101");
    QTest::newRow("mask write") << QByteArray::fromHex("160064FFFF0000")
                                << QByteArray::fromHex("9601");
    QTest::newRow("write D200-D201, then read them")
        << QByteArray::fromHex("1700C8000200C800020400050006")
        << QByteArray::fromHex("170400050006");
    QTest::newRow("read and write of D101, not in the write list")
        << QByteArray::fromHex("170064000100650001020007") << QByteArray::fromHex("9701");
    QTest::newRow("126 registers")
        << QByteArray::fromHex("030000007E") << QByteArray::fromHex("8303");
    QTest::newRow("coils with a short byte count")
        << QByteArray::fromHex("0F0000000A010D") << QByteArray::fromHex("8F03");
}

void tst_modbus::answersWhatNoClientSends() {
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, answer);
    m_fx3u.waitIdle();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(rawRequest(1, pdu));
    const QByteArray expected = rawRequest(1, answer);
    QByteArray got;
    while (got.size() < expected.size() && socket.waitForReadyRead(5000)) {
        got += socket.readAll();
    }
    QCOMPARE(got.toHex(), expected.toHex());
}

void tst_modbus::closesWhatIsNoModbusTcp_data() {
    QTest::addColumn<QByteArray>("adu");
    QTest::addColumn<QByteArray>("answer"); // the answer's ADU; empty: the connection closed

    // A read of D101 (on demand: a value of now) on unit 1, with the MBAP header's protocol
    // identifier and length given.
    const auto readD101 = [](const char* protocol, const char* length) {
        return QByteArray::fromHex(QByteArray("0007") + protocol + length + "01030065 0001");
    };
    QTest::newRow("a read as it should be")
        << readD101("0000", "0006") << QByteArray::fromHex("000700000005010302 002A");
    QTest::newRow("length 0") << readD101("0000", "0000") << QByteArray();
    QTest::newRow("length 1") << readD101("0000", "0001") << QByteArray();
    QTest::newRow("length 300") << readD101("0000", "012C") << QByteArray();
    QTest::newRow("length 65535") << readD101("0000", "FFFF") << QByteArray();
    QTest::newRow("protocol 1") << readD101("0001", "0006") << QByteArray();
    QTest::newRow("protocol 0xFFFF") << readD101("FFFF", "0006") << QByteArray();
    // The library frames a function it does not know as its code alone; the rest of the
    // PDU the header counts is taken too, and the answer is exception 01.
    QTest::newRow("diagnostics with its data") << QByteArray::fromHex("00070000000601 0800000000")
                                               << QByteArray::fromHex("000700000003018801");
    QTest::newRow("diagnostics, length past the largest frame")
        << QByteArray::fromHex("00070000010001 0800000000") << QByteArray();
    QTest::newRow("function 0 with data") << QByteArray::fromHex("00070000000601 0000000000")
                                          << QByteArray::fromHex("000700000003018001");
    QTest::newRow("function 0x80")
        << QByteArray::fromHex("0007000000020180") << QByteArray::fromHex("000700000003018001");
    QTest::newRow("function 0x83, no valid answer to FC3")
        << QByteArray::fromHex("00070000000601830064 0001")
        << QByteArray::fromHex("000700000003018301");
    QTest::newRow("function 0xFF")
        << QByteArray::fromHex("00070000000201FF") << QByteArray::fromHex("00070000000301FF01");
}

void tst_modbus::closesWhatIsNoModbusTcp() {
    QFETCH(QByteArray, adu);
    QFETCH(QByteArray, answer);
    m_fx3u.poke(false, 0x10CA, "2A00");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(adu);
    QByteArray got;
    while (socket.state() == QAbstractSocket::ConnectedState &&
           (answer.isEmpty() || got.size() < answer.size()) && socket.waitForReadyRead(10000)) {
        got += socket.readAll();
    }
    got += socket.readAll();
    QCOMPARE(got.toHex(), answer.toHex());
    if (answer.isEmpty()) {
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    } else {
        // The connection goes on: the next request is answered on it.
        socket.write(rawRequest(1, QByteArray::fromHex("0300650001")));
        QByteArray next;
        while (next.size() < 11 && socket.waitForReadyRead(10000)) {
            next += socket.readAll();
        }
        QCOMPARE(next.toHex(), QByteArray("000700000005010302") + "002a");
    }
}

void tst_modbus::dribblersLeaveARealClientServed_data() {
    QTest::addColumn<int>("addresses"); // the dribblers' addresses, 127.0.0.2 on

    QTest::newRow("every slot from one address") << 1;
    QTest::newRow("every slot from an address each") << 4;
}

void tst_modbus::dribblersLeaveARealClientServed() {
    // max_clients connections that each send a request a byte every 0.4 s, as slowly as the
    // library's time between bytes lets them; mbpoll, from 127.0.0.1, is served all the same.
    QFETCH(int, addresses);
    simulator::VirtualController plc;
    plc.poke(false, 0x10C8, "D204");
    const quint16 port = unusedLoopbackPort();
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0."
                                    "1:%2\nmax_clients=4\n")
                             .arg(m_broker->port())
                             .arg(port) +
                         lineSection("l", QString::fromStdString(linkInSuiteFolder(plc)),
                                     "unit=1\nperiod_ms=200\nread=D100"));
    QVERIFY(waitAnswering(port, 1, 100));
    const QByteArray request = rawRequest(1, QByteArray::fromHex("0300640001"));
    std::vector<std::unique_ptr<QTcpSocket>> dribblers;
    std::vector<int> sent;
    for (int i = 0; i < 4; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QVERIFY(socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % addresses))));
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
        dribblers.push_back(std::move(socket));
        sent.push_back(0);
    }
    QTimer dribble;
    QObject::connect(&dribble, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < dribblers.size(); ++i) {
            if (dribblers[i]->state() == QAbstractSocket::ConnectedState) {
                dribblers[i]->write(request.mid(sent[i]++ % request.size(), 1));
            }
        }
    });
    dribble.start(400);
    const auto served = [&] {
        QProcess process;
        process.start(QStringLiteral("mbpoll"),
                      {"-m", "tcp", "-0", "-1", "-o", "5", "-p", QString::number(port), "-a", "1",
                       "-t", "4", "-r", "100", "127.0.0.1"});
        while (process.state() != QProcess::NotRunning) {
            process.waitForFinished(20);
            QCoreApplication::processEvents(); // the dribbling goes on meanwhile
        }
        return process.readAllStandardOutput().contains("[100]: \t1234");
    };
    QTRY_VERIFY_WITH_TIMEOUT(served(), 30000);
    // Each dribbler goes, as its request is not whole in time.
    for (const auto& socket : dribblers) {
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, 30000);
    }
}

void tst_modbus::refusesAStaleValue() {
    // A controller that answers each frame half a second late, polled every 100 ms: its
    // values are fresh just after a round and older than two periods most of the time.
    simulator::VirtualController plc;
    plc.poke(false, 0x10C8, "D204");
    plc.setAnswerDelay(std::chrono::milliseconds(500));
    const quint16 port = unusedLoopbackPort();
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0."
                                    "1:%2\n")
                             .arg(m_broker->port())
                             .arg(port) +
                         lineSection("l", QString::fromStdString(linkInSuiteFolder(plc)),
                                     "unit=1\nperiod_ms=100\nread=D100"));
    QTRY_VERIFY_WITH_TIMEOUT(mbpoll(port, options(1, "4", 100, 1)).values == QList<qint64>{1234},
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(mbpoll(port, options(1, "4", 100, 1)).failure.contains(kNoAnswer),
                             30000);
}

void tst_modbus::floodStarvesNoOtherLine() {
    // Eight clients keep a slow line busy with reads of 125 registers on demand; the other
    // line's polled values stay fresh all the while.
    simulator::VirtualController slow;
    slow.setAnswerDelay(std::chrono::milliseconds(50));
    simulator::VirtualController other;
    other.poke(false, 0x10C8, "D204");
    const quint16 port = unusedLoopbackPort();
    // Nine connections from one address: more than its default share of the slots.
    BridgeRun bridge(
        kBridge, QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0.1:%2\n"
                                "max_clients_per_address=16\n")
                         .arg(m_broker->port())
                         .arg(port) +
                     lineSection("slow", QString::fromStdString(linkInSuiteFolder(slow)),
                                 "unit=1\nperiod_ms=100\nread=Y0") +
                     lineSection("other", QString::fromStdString(linkInSuiteFolder(other)),
                                 "unit=2\nperiod_ms=100\nread=D100"));
    QVERIFY(waitAnswering(port, 2, 100));
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int client = 0; client < 8; ++client) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
        for (int request = 0; request < 20; ++request) {
            socket->write(rawRequest(1, QByteArray::fromHex("030000007D")));
        }
        QVERIFY(socket->waitForBytesWritten(5000));
        flood.push_back(std::move(socket));
    }
    for (int read = 0; read < 20; ++read) {
        const Polled polled = mbpoll(port, options(2, "4", 100, 1));
        QVERIFY2(polled.values == QList<qint64>{1234}, qPrintable(polled.failure));
    }
    // The flood did reach its line: its reads of D0-D31 in 64-byte frames.
    QVERIFY(slow.takeReceived().find("0100040") != std::string::npos);
}

void tst_modbus::floodLeavesTheLinesPollsFresh() {
    // Eight clients read 125 registers the line does not poll, each again as soon as it is
    // answered, on a controller that takes 135 ms over every frame (a period of 500 ms, its
    // share for reads on demand 250 ms): such a read, four frames, never fits in the share,
    // and let through, eight clients' reads would hold the polls back for seconds. The
    // line's polls go on, its polled D100 is answered fresh over Modbus and published over
    // MQTT, what does not fit in the line's time is answered 06 (busy), never 0x0B, and a
    // read of one frame, which fits, is still served. The period leaves a late round on a
    // loaded machine room before D100 counts as stale (two periods).
    simulator::VirtualController plc;
    plc.setModel(simulator::VirtualController::Model::FX3U);
    plc.setAnswerDelay(std::chrono::milliseconds(135));
    plc.poke(false, 0x10C8, "0100");
    const quint16 port = unusedLoopbackPort();
    MqttProbe probe(m_broker->port());
    QVERIFY(probe.waitConnected());
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=flood\n[modbus]\n"
                                    "listen=127.0.0.1:%2\nmax_clients_per_address=16\n")
                             .arg(m_broker->port())
                             .arg(port) +
                         lineSection("l", QString::fromStdString(linkInSuiteFolder(plc)),
                                     "unit=1\nperiod_ms=500\nread=D100"));
    QVERIFY(waitAnswering(port, 1, 100));
    // One read on demand first, alone: from it the gateway knows how long a frame takes.
    QCOMPARE(mbpoll(port, options(1, "4", 200, 125)).values.size(), 125);
    QVERIFY(waitAnswering(port, 1, 100));
    const QByteArray request = rawRequest(1, QByteArray::fromHex("0300C8007D"));
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    QList<int> exceptions;
    for (int client = 0; client < 8; ++client) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* at = socket.get();
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(at, &QTcpSocket::readyRead, at, [&, at, pending] {
            *pending += at->readAll();
            // Whole answers: the MBAP header's length, then as many bytes.
            while (pending->size() >= 6 &&
                   pending->size() >= 6 + (quint8(pending->at(4)) << 8 | quint8(pending->at(5)))) {
                const int length = 6 + (quint8(pending->at(4)) << 8 | quint8(pending->at(5)));
                if (quint8(pending->at(7)) & 0x80) {
                    exceptions << quint8(pending->at(8));
                }
                pending->remove(0, length);
                at->write(request);
            }
        });
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
        socket->write(request);
        flood.push_back(std::move(socket));
    }
    for (const int value : {2, 3, 4, 5, 6}) {
        plc.poke(false, 0x10C8,
                 QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toStdString() + "00");
        const auto published = probe.waitFor(
            QStringLiteral("flood/l/D100"),
            [&](const QByteArray& payload) {
                return payload.contains(QByteArray("\"value\":") + QByteArray::number(value));
            },
            20000);
        QVERIFY2(published, "the polled value was not published");
        // Reads over a second or more, so that they come at any point between two rounds.
        QElapsedTimer reading;
        reading.start();
        for (int read = 0; read < 5 || reading.elapsed() < 1000; ++read) {
            const Polled polled = mbpoll(port, options(1, "4", 100, 1));
            QVERIFY2(polled.failure.isEmpty(), qPrintable(polled.failure));
        }
    }
    // A read on demand that fits in the line's share is served amid the flood.
    bool served = false;
    for (int tries = 0; tries < 100 && !served; ++tries) {
        served = mbpoll(port, options(1, "4", 101, 1)).values.size() == 1;
    }
    QVERIFY2(served, "no read on demand was served");
    QVERIFY2(!exceptions.isEmpty(), "the flood was not answered");
    for (const int code : exceptions) {
        QCOMPARE(code, 6);
    }
}

void tst_modbus::anotherClient_data() {
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<QString>("request"); // as modbus_client.js takes it
    QTest::addColumn<QString>("answer");  // the line it prints

    // After the writes: of the polled devices only those they left alone.
    for (const bool rtu : {false, true}) {
        const auto row = [rtu](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, rtu ? " over RTU" : "") << rtu;
        };
        row("D8000, polled") << "read-holding:8000:1"
                             << R"({"data":[5]})";
        row("Y10-Y11") << "read-coils:13064:2"
                       << R"({"data":[1,0]})";
        row("X0-X2") << "read-discrete:13312:3"
                     << R"({"data":[1,1,0]})";
        row("CN200, low word first") << "read-holding:9224:2"
                                     << R"({"data":[34464,1]})";
        row("write D200") << "write-register:200:77"
                          << R"({"data":[]})";
        row("write Y4") << "write-coil:13060:1"
                        << R"({"data":[]})";
        row("write D101, not in the write list") << "write-register:101:5"
                                                 << R"("code":1})";
        row("past the map") << "read-holding:9336:1"
                            << R"("code":2})";
    }
}

void tst_modbus::anotherClient() {
    QFETCH(bool, rtu);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    const QString modules = QStringLiteral(LAMPBENCH_NODE_MODULES);
    QVERIFY2(QFileInfo::exists(modules + QStringLiteral("/modbus-serial")),
             "modbus-serial is not installed (npm install --prefix build/modbus-client "
             "modbus-serial@8.0.25, as the test command does)");
    m_fx3u.poke(false, 0x0C00, "A0860100");
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), modules);
    node.setProcessEnvironment(environment);
    node.start(QStringLiteral("node"),
               {QStringLiteral(LAMPBENCH_MODBUS_CLIENT),
                rtu ? m_bus->master() : QString::number(m_port), QStringLiteral("1"), request});
    QVERIFY(node.waitForFinished(30000));
    const QString out = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
    QVERIFY2(out.endsWith(answer), qPrintable(out + node.readAllStandardError()));
}

void tst_modbus::dropsClients() {
    // A bridge of its own that takes two clients and drops one idle for a second.
    simulator::VirtualController plc;
    const quint16 port = unusedLoopbackPort();
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nlisten=127.0.0."
                                    "1:%2\nmax_clients=2\nidle_s=1\n")
                             .arg(m_broker->port())
                             .arg(port) +
                         lineSection("l", QString::fromStdString(linkInSuiteFolder(plc)),
                                     "unit=1\nperiod_ms=200\nread=D100"));
    QVERIFY(waitAnswering(port, 1, 100));
    QTcpSocket first;
    QTcpSocket second;
    QTcpSocket third;
    for (QTcpSocket* socket : {&first, &second, &third}) {
        socket->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket->waitForConnected(5000));
    }
    // The third is one too many; the other two go when they have sent nothing for a while.
    QTRY_COMPARE_WITH_TIMEOUT(third.state(), QAbstractSocket::UnconnectedState, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(first.state(), QAbstractSocket::UnconnectedState, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QAbstractSocket::UnconnectedState, 15000);
    // With them gone, the bridge serves again.
    QVERIFY(waitAnswering(port, 1, 100));
}

void tst_modbus::ignoresWhatIsNotForIt_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("journal"); // what the bridge says of it; empty: nothing

    QTest::newRow("a wrong CRC") << QByteArray::fromHex("010300640001c5d4")
                                 << "a frame ignored: wrong CRC";
    QTest::newRow("cut short") << QByteArray::fromHex("01030064") << "a frame ignored: cut short";
    // Over TCP the frame's length says where it ends and it is answered 01; over RTU only the
    // function says, and libmodbus frames no diagnostics.
    QTest::newRow("diagnostics") << QByteArray::fromHex("010800000000e00b") << "a frame ignored";
    QTest::newRow("another slave's request") << QByteArray::fromHex("090300640001c49d") << "";
    QTest::newRow("another slave's answer") << QByteArray::fromHex("09030204d2db18") << "";
    QTest::newRow("a reserved address") << QByteArray::fromHex("ff0300640001d00b") << "";
}

void tst_modbus::ignoresWhatIsNotForIt() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, journal);
    const qsizetype from = m_bridge->saidSoFar().size();
    QVERIFY(sendRaw(m_bus->master(), frame));
    if (!journal.isEmpty()) {
        // Once it is given up, the bus is the next request's.
        QVERIFY(
            m_bridge
                ->waitToSayMatching(QRegularExpression(QRegularExpression::escape(journal)), from)
                .hasMatch());
    }
    // An answer to the frame would be read as the answer to this request. mbpoll's start
    // takes longer than the silence that ends a frame.
    const Polled polled = mbpoll(over(true), options(1, "1", 0x3400, 3));
    QVERIFY2(polled.failure.isEmpty(), qPrintable(polled.failure));
    QCOMPARE(polled.values, (QList<qint64>{1, 1, 0}));
}

void tst_modbus::carriesOutABroadcastWrite() {
    m_fx3u.poke(false, 0x10C8, "D204");
    m_fx2n.poke(false, 0x10C8, "2A00");
    const qsizetype from = m_bridge->saidSoFar().size();
    // mbpoll sends no broadcast over RTU; modbus-serial does, and waits in vain for an answer.
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), QStringLiteral(LAMPBENCH_NODE_MODULES));
    node.setProcessEnvironment(environment);
    node.start(QStringLiteral("node"),
               {QStringLiteral(LAMPBENCH_MODBUS_CLIENT), m_bus->master(), QStringLiteral("0"),
                QStringLiteral("write-register:100:321")});
    // D100 is in both lines' write lists: each controller has it.
    QTRY_COMPARE_WITH_TIMEOUT(m_fx3u.peek(false, 0x10C8, 2), std::string("4101"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fx2n.peek(false, 0x10C8, 2), std::string("4101"), 20000);
    // The line that does not answer cannot say so on the bus: the journal does.
    QVERIFY(m_bridge
                ->waitToSayMatching(QRegularExpression(QStringLiteral(
                                        "broadcast write of function 6 at 100 carried out on 2 "
                                        "line\\(s\\), not on unit 3")),
                                    from)
                .hasMatch());
    QVERIFY(node.waitForFinished(30000));
    const QString out = QString::fromUtf8(node.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String("\"error\"")), qPrintable(out)); // nothing answered
    // A broadcast carries writes alone: a read is not carried out.
    node.start(QStringLiteral("node"), {QStringLiteral(LAMPBENCH_MODBUS_CLIENT), m_bus->master(),
                                        QStringLiteral("0"), QStringLiteral("read-holding:100:1")});
    QVERIFY(m_bridge
                ->waitToSayMatching(
                    QRegularExpression(QStringLiteral("a broadcast of function 3 not carried out")),
                    from)
                .hasMatch());
    QVERIFY(node.waitForFinished(30000));
    // D100 as the other cases have it.
    m_fx3u.poke(false, 0x10C8, "D204");
    m_fx2n.poke(false, 0x10C8, "2A00");
}

void tst_modbus::refusesABusyDevice() {
    BridgeRun second(kBridge, QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\n"
                                             "serial=%2\n")
                                      .arg(m_broker->port())
                                      .arg(m_bus->bus()) +
                                  lineSection("l", m_dir.filePath("ttyUSB6"), "read=Y0\nunit=1"));
    // It names the bridge that holds the bus, and goes on trying.
    QVERIFY2(second.waitToSay(QStringLiteral("lampbench-bridge, PID %1").arg(m_bridge->pid())),
             qPrintable(second.saidSoFar()));
    QVERIFY(second.isRunning());
    // The bus stays the first bridge's.
    QVERIFY(waitAnswering(over(true), 1, 100));
}

void tst_modbus::opensTheDeviceAgain() {
    QTemporaryDir dir;
    PtyPair pair(dir.path());
    QString made = pair.start();
    QVERIFY2(made.isEmpty(), qPrintable(made));
    simulator::VirtualController plc;
    plc.poke(false, 0x10C8, "0500"); // D100 5
    BridgeRun bridge(kBridge,
                     QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\n[modbus]\nserial=%2\n"
                                    "baud=9600\nparity=none\n")
                             .arg(m_broker->port())
                             .arg(pair.bus()) +
                         lineSection("l", QString::fromStdString(linkInSuiteFolder(plc)),
                                     "unit=4\nperiod_ms=200\nread=D100"));
    // Without parity, two stop bits keep the character's length.
    QVERIFY(bridge.waitToSay(QStringLiteral("serving unit 4 at 9600 8N2")));
    const Over bus{0, pair.master(), {"-b", "9600", "-P", "none", "-s", "2"}};
    QVERIFY(waitAnswering(bus, 4, 100));
    pair.stop();
    QVERIFY2(bridge.waitToSay(QStringLiteral("opening it again")), qPrintable(bridge.saidSoFar()));
    made = pair.start();
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(waitAnswering(bus, 4, 100));
}

QTEST_GUILESS_MAIN(tst_modbus)
#include "tst_modbus.moc"
