// SPDX-License-Identifier: MIT
// The line's health counted from the exchanges' outcomes, and the CSV log of the polls of a
// line that fails, against the virtual controller on a pty (the log itself: tst_csv_log).

#include "link/ByteCommands.h"
#include "link/ExchangeWatch.h"
#include "link/MFindAddr_Bit.h"
#include "link/MFindAddr_Byte.h"
#include "points/PointNames.h"
#include "readings/CsvLog.h"
#include "readings/LineHealth.h"
#include "readings/LogFile.h"
#include "readings/TimeStamp.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/ReadingsFixture.h"
#include "tests/support/SuiteLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using simulator::Fault;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Fault)

namespace {

enum class Count { Good, TimedOut, Refused, Corrupt, BadAnswer, PortFailed };

long long countOf(const HealthCounts& counts, Count which) {
    switch (which) {
    case Count::Good:
        return counts.good;
    case Count::TimedOut:
        return counts.timedOut;
    case Count::Refused:
        return counts.refused;
    case Count::Corrupt:
        return counts.corrupt;
    case Count::BadAnswer:
        return counts.badAnswer;
    case Count::PortFailed:
        return counts.portFailed;
    }
    return -1;
}

constexpr Count kCounts[] = {Count::Good,    Count::TimedOut,  Count::Refused,
                             Count::Corrupt, Count::BadAnswer, Count::PortFailed};

// The health a program keeps: every exchange of the link counted through the watch.
struct WatchedHealth {
    WatchedHealth() {
        m_previous =
            setExchangeWatch([this](const Outcome& outcome, std::chrono::microseconds took) {
                health.count(outcome, took);
                seen.push_back(outcome);
            });
    }
    ~WatchedHealth() { setExchangeWatch(std::move(m_previous)); }
    LineHealth health;
    std::vector<Outcome> seen;

private:
    ExchangeWatch m_previous;
};

std::vector<Span> planOf(const QList<Point>& list) {
    std::vector<Span> spans;
    for (const Point& point : list) {
        spans.push_back(point.span);
    }
    return planReads(spans);
}

} // namespace

class tst_Readings : public QObject {
    Q_OBJECT

private slots:
    void healthAfterAFault_data();
    void healthAfterAFault();
    void anOpenFailureIsAPortFailure();
    void lastMinuteKeepsSixtySeconds_data();
    void lastMinuteKeepsSixtySeconds();
    void healthInWords();

    void logOfAPulledLineHasGaps();
};

void tst_Readings::healthAfterAFault_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("write");
    QTest::addColumn<Count>("counted");

    QTest::newRow("a good read") << Fault::None << false << Count::Good;
    QTest::newRow("a good write") << Fault::None << true << Count::Good;
    QTest::newRow("a silent line") << Fault::Silence << false << Count::TimedOut;
    QTest::newRow("an answer after the budget") << Fault::Late << true << Count::TimedOut;
    QTest::newRow("a NAK") << Fault::Nak << true << Count::Refused;
    QTest::newRow("a wrong checksum") << Fault::BadChecksum << false << Count::Corrupt;
    QTest::newRow("noise for an ACK") << Fault::Noise << true << Count::BadAnswer;
    QTest::newRow("no valid data") << Fault::NonHexData << false << Count::BadAnswer;
    QTest::newRow("a hang-up") << Fault::HangUp << false << Count::PortFailed;
}

void tst_Readings::healthAfterAFault() {
    QFETCH(Fault, fault);
    QFETCH(bool, write);
    QFETCH(Count, counted);

    ControllerLine line;
    WatchedHealth watched;
    const std::string address = FindAddr_Byte("Y0");
    // One good exchange first: a failure after it is the last failure, and both are counted.
    QVERIFY(readBytes(*line.port, address, 1).ok());
    line.plc.injectFault(fault);
    const QDateTime before = QDateTime::currentDateTime();
    const Outcome outcome =
        write ? writeBytes(*line.port, address, "A5") : readBytes(*line.port, address, 1);
    const QDateTime after = QDateTime::currentDateTime();

    // The watch saw each exchange as the operation returned it.
    QCOMPARE(watched.seen.size(), std::size_t(2));
    QCOMPARE(watched.seen.back().kind, outcome.kind);
    const LineHealth& health = watched.health;
    for (const Count which : kCounts) {
        const long long expected = (which == Count::Good ? 1 : 0) + (which == counted ? 1 : 0);
        QCOMPARE(countOf(health.sinceStart(), which), expected);
        QCOMPARE(countOf(health.lastMinute(), which), expected);
    }
    QCOMPARE(health.sinceStart().exchanges(), 2);
    QVERIFY(health.sinceStart().longest > 0us);
    QVERIFY(*health.sinceStart().mean() <= health.sinceStart().longest);
    if (counted == Count::Good) {
        QVERIFY(!health.lastFailure());
    } else {
        QVERIFY(health.lastFailure());
        QCOMPARE(health.lastFailure()->words, outcomeWords(outcome));
        QCOMPARE(health.lastFailure()->kind, outcome.kind);
        QVERIFY(health.lastFailure()->at >= before && health.lastFailure()->at <= after);
    }

    watched.health.reset();
    QCOMPARE(health.sinceStart().exchanges(), 0);
    QCOMPARE(health.lastMinute().exchanges(), 0);
    QVERIFY(!health.sinceStart().mean());
    QVERIFY(!health.lastFailure());
}

void tst_Readings::anOpenFailureIsAPortFailure() {
    MSComm port(suiteFolder() + QStringLiteral("/no-such-port"));
    WatchedHealth watched;
    const Outcome outcome = forceBit(port, FindAddr_Bit("Y3"), true);
    QCOMPARE(outcome.kind, Outcome::Kind::OpenFailed);
    QCOMPARE(watched.health.sinceStart().portFailed, 1);
    QCOMPARE(watched.health.sinceStart().exchanges(), 1);
    QCOMPARE(watched.health.lastFailure()->words, outcomeWords(outcome));
}

void tst_Readings::lastMinuteKeepsSixtySeconds_data() {
    QTest::addColumn<QList<int>>("endedAtSeconds");
    QTest::addColumn<QList<int>>("tookMs");
    QTest::addColumn<int>("nowSecond");
    QTest::addColumn<int>("inLastMinute");
    QTest::addColumn<int>("longestMs");

    QTest::newRow("all within") << QList<int>{100, 130, 159} << QList<int>{5, 9, 7} << 159 << 3
                                << 9;
    QTest::newRow("the oldest just out")
        << QList<int>{100, 130, 159} << QList<int>{50, 9, 7} << 160 << 2 << 9;
    QTest::newRow("the longest gone")
        << QList<int>{100, 159, 130} << QList<int>{5, 7, 900} << 190 << 1 << 7;
    QTest::newRow("a quiet minute") << QList<int>{100, 101} << QList<int>{5, 5} << 200 << 0 << 0;
    QTest::newRow("the same second's slot again")
        << QList<int>{100, 160} << QList<int>{900, 3} << 160 << 1 << 3;
    QTest::newRow("many in one second")
        << QList<int>{150, 150, 150, 150} << QList<int>{1, 2, 8, 3} << 151 << 4 << 8;
}

void tst_Readings::lastMinuteKeepsSixtySeconds() {
    QFETCH(QList<int>, endedAtSeconds);
    QFETCH(QList<int>, tookMs);
    QFETCH(int, nowSecond);
    QFETCH(int, inLastMinute);
    QFETCH(int, longestMs);

    LineHealth health;
    Outcome good;
    good.kind = Outcome::Kind::Ok;
    const LineHealth::Clock::time_point start{};
    for (int i = 0; i < endedAtSeconds.size(); ++i) {
        health.count(good, std::chrono::milliseconds(tookMs[i]),
                     start + std::chrono::seconds(endedAtSeconds[i]), kNoon);
    }
    const HealthCounts minute = health.lastMinute(start + std::chrono::seconds(nowSecond) + 500ms);
    QCOMPARE(minute.exchanges(), inLastMinute);
    QCOMPARE(minute.longest, std::chrono::microseconds(std::chrono::milliseconds(longestMs)));
    QCOMPARE(health.sinceStart().exchanges(), endedAtSeconds.size());
    QCOMPARE(health.sinceStart().longest, std::chrono::microseconds(std::chrono::milliseconds(
                                              *std::max_element(tookMs.begin(), tookMs.end()))));
}

void tst_Readings::healthInWords() {
    LineHealth health;
    Outcome outcome;
    outcome.kind = Outcome::Kind::Ok;
    health.count(outcome, 10ms, {}, kNoon);
    health.count(outcome, 20ms, {}, kNoon);
    outcome.kind = Outcome::Kind::TimedOut;
    health.count(outcome, 3500ms, {}, kNoon);
    outcome.kind = Outcome::Kind::NotSent; // nothing went out: no exchange
    health.count(outcome, 0ms, {}, kNoon);

    QCOMPARE(healthLine(health.sinceStart()),
             QStringLiteral("3 exchanges: 2 good, 1 time-out, 0 NAK, 0 checksum errors, 0 bad "
                            "answers, 0 port failures (33.3% failed); mean 1176.7 ms, longest "
                            "3500.0 ms"));
    QCOMPARE(healthLine(HealthCounts{}),
             QStringLiteral("0 exchanges: 0 good, 0 time-outs, 0 NAK, 0 checksum errors, 0 bad "
                            "answers, 0 port failures"));
    QCOMPARE(lastFailureLine(health.lastFailure()),
             QStringLiteral("last failure 2026-12-25T12:00:00.000+01:00 time-out"));
    QCOMPARE(lastFailureLine(std::nullopt), QStringLiteral("no failure"));
    QCOMPARE(healthJson(health.sinceStart(), health.lastFailure()),
             QByteArray(R"({"badAnswers":0,"checksumErrors":0,"exchanges":3,"good":2,)"
                        R"("lastFailure":{"time":"2026-12-25T12:00:00.000+01:00","what":)"
                        R"("time-out"},"longestMs":3500,"meanMs":1176.7,"nak":0,)"
                        R"("portFailures":0,"timeOuts":1})"));
    QCOMPARE(healthJson(HealthCounts{}, std::nullopt),
             QByteArray(R"({"badAnswers":0,"checksumErrors":0,"exchanges":0,"good":0,)"
                        R"("lastFailure":null,"longestMs":0,"meanMs":null,"nak":0,)"
                        R"("portFailures":0,"timeOuts":0})"));
}

void tst_Readings::logOfAPulledLineHasGaps() {
    ControllerLine line;
    const QList<Point> rows = points({"D100", "Y3", "C200", "D0:float"});
    line.plc.poke(false, rows[0].span.address, "D204"); // 1234
    line.plc.setBit(rows[1].span.address * 8 + 3, true);
    const std::vector<Span> plan = planOf(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("poll.csv"));

    struct Poll {
        Fault fault;
        QByteArray values;
    };
    // clang-format off
    const Poll polls[] = {
        {Fault::None,    "1234,1,0,0"},
        {Fault::Silence, ",,,"},        // pulled: no reading, never the last value
        {Fault::HangUp,  ",,,"},
        {Fault::None,    "1234,1,0,0"}, // back
    };
    // clang-format on
    QList<QDateTime> times;
    {
        LogFile log(
            path,
            [&] {
                QList<LogColumn> columns;
                for (const Point& point : rows) {
                    columns << logColumn(point);
                }
                return columns;
            }(),
            LogSplit::None);
        for (const Poll& poll : polls) {
            line.plc.injectFault(poll.fault, 100);
            MemoryImage image;
            readPlan(*line.port, plan, image);
            line.plc.clearFault();
            times << QDateTime::currentDateTime();
            log.append(times.back(), logValues(rows, image));
        }
        QCOMPARE(log.currentFile(), path);
    }
    QByteArray expected = "time,D100 int16,Y3 bit,C200 int32,D0 float\r\n";
    for (int i = 0; i < times.size(); ++i) {
        expected += isoTimeStamp(times[i]).toUtf8() + ',' + polls[i].values + "\r\n";
    }
    QCOMPARE(fileText(path), expected);
}

QTEST_GUILESS_MAIN(tst_Readings)
#include "tst_readings.moc"
