// SPDX-License-Identifier: MIT
#include "link/Exchange.h"
#include "link/MessageTexts.h"
#include "link/RepeatedFailures.h"

#include <QTest>

// The rules that turn what one read brings into the end of an exchange, and that decide
// which port failure of a polling program is news.
class tst_Outcomes : public QObject {
    Q_OBJECT
private slots:
    void afterRead_data();
    void afterRead();
    void repeatedFailures_data();
    void repeatedFailures();
    void busyPortNamesItsHolder_data();
    void busyPortNamesItsHolder();
};

using State = ReplyScanner::State;
Q_DECLARE_METATYPE(ReplyScanner::State)
Q_DECLARE_METATYPE(ReadStep)

void tst_Outcomes::afterRead_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("budgetLeft");
    QTest::addColumn<ReadStep>("step");
    QTest::newRow("nothing yet") << State::Incomplete << true << ReadStep::More;
    QTest::newRow("answered") << State::Complete << true << ReadStep::Answered;
    QTest::newRow("refused") << State::Refused << true << ReadStep::Answered;
    QTest::newRow("garbled") << State::Corrupt << true << ReadStep::Spoilt;
    QTest::newRow("budget spent") << State::Incomplete << false << ReadStep::TimedOut;
    // The read that spends the budget ends the exchange, even if it completed the answer.
    QTest::newRow("answered on the read that spends the budget")
        << State::Complete << false << ReadStep::TimedOut;
}

void tst_Outcomes::afterRead() {
    QFETCH(State, state);
    QFETCH(bool, budgetLeft);
    QTEST(::afterRead(state, budgetLeft), "step");
}

namespace {

Outcome outcome(Outcome::Kind kind, PortFailure cause = PortFailure::None,
                const char* device = "/dev/ttyUSB0", const char* detail = "",
                const char* command = "0") {
    Outcome o;
    o.kind = kind;
    o.command = command;
    o.cause = cause;
    o.device = device;
    o.detail = detail;
    return o;
}

} // namespace

void tst_Outcomes::repeatedFailures_data() {
    QTest::addColumn<QList<Outcome>>("outcomes");
    QTest::addColumn<QList<bool>>("news");
    using K = Outcome::Kind;
    const Outcome missing = outcome(K::OpenFailed, PortFailure::NoDevice);
    const Outcome timedOut = outcome(K::TimedOut);
    QTest::newRow("a device that stays away")
        << QList<Outcome>{missing, missing, missing} << QList<bool>{true, false, false};
    QTest::newRow("back but silent, then away again")
        << QList<Outcome>{missing, missing, timedOut, timedOut, missing, missing}
        << QList<bool>{true, false, true, false, true, false};
    QTest::newRow("a valid exchange in between")
        << QList<Outcome>{missing, outcome(K::Ok), missing} << QList<bool>{true, true, true};
    QTest::newRow("another device")
        << QList<Outcome>{missing, outcome(K::OpenFailed, PortFailure::NoDevice, "/dev/ttyUSB1")}
        << QList<bool>{true, true};
    QTest::newRow("another cause")
        << QList<Outcome>{missing, outcome(K::OpenFailed, PortFailure::Busy)}
        << QList<bool>{true, true};
    // A server that takes the connection and closes it at once, saying why.
    const Outcome closed = outcome(K::Lost, PortFailure::ConnectionClosed, "tcp:10.0.0.5:4001",
                                   "Device open failure: No such file or directory");
    QTest::newRow("a server that closes at once")
        << QList<Outcome>{closed, closed, closed} << QList<bool>{true, false, false};
    // A connection that runs out of time costs its wait each time: never in silence.
    const Outcome noAnswer =
        outcome(K::OpenFailed, PortFailure::ConnectTimeout, "tcp:10.0.0.5:4001");
    QTest::newRow("a server that never accepts")
        << QList<Outcome>{noAnswer, noAnswer, noAnswer} << QList<bool>{true, true, true};
    // A silent line: the poll's read is told once; a force that times out, another
    // operation, is news, and so is the read again after it.
    const Outcome forceTimedOut = outcome(K::TimedOut, PortFailure::None, "/dev/ttyUSB0", "", "7");
    QTest::newRow("a silent line")
        << QList<Outcome>{timedOut, timedOut, forceTimedOut, timedOut, timedOut}
        << QList<bool>{true, false, true, true, false};
    QTest::newRow("a silent line, then an answer")
        << QList<Outcome>{timedOut, outcome(K::Ok), timedOut} << QList<bool>{true, true, true};
    QTest::newRow("silent on another device")
        << QList<Outcome>{timedOut, outcome(K::TimedOut, PortFailure::None, "/dev/ttyUSB1")}
        << QList<bool>{true, true};
    QTest::newRow("silent, then another failure")
        << QList<Outcome>{timedOut, outcome(K::Corrupt), timedOut} << QList<bool>{true, true, true};
}

void tst_Outcomes::repeatedFailures() {
    QFETCH(QList<Outcome>, outcomes);
    QFETCH(QList<bool>, news);
    RepeatedFailures repeats;
    QList<bool> got;
    for (const Outcome& o : outcomes) {
        got << repeats.isNews(o);
    }
    QCOMPARE(got, news);
}

void tst_Outcomes::busyPortNamesItsHolder_data() {
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("text");
    const QString plain = QStringLiteral("无法打开串口 /dev/ttyUSB0：已被其他程序占用！");
    QTest::newRow("a holder from its lock file")
        << "lampbench-bridge 1234"
        << QStringLiteral(
               "无法打开串口 /dev/ttyUSB0：已被其他程序占用（lampbench-bridge，PID 1234）！");
    // Where the holder cannot be told, the text stays as it is.
    QTest::newRow("no lock file") << "Permission error while locking the device" << plain;
    QTest::newRow("nothing") << QString() << plain;
}

void tst_Outcomes::busyPortNamesItsHolder() {
    QFETCH(QString, detail);
    QTEST(QString::fromStdString(
              portFailureText(PortFailure::Busy, "/dev/ttyUSB0", detail.toStdString())),
          "text");
}

QTEST_GUILESS_MAIN(tst_Outcomes)
#include "tst_outcomes.moc"
