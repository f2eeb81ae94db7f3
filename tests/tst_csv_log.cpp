// SPDX-License-Identifier: MIT
// The CSV log of the readings: its time stamps, fields and header, and the files it writes
// its rows to (one, or a new one each hour or day). Needs no line: it runs on Windows too.
#include "points/PointNames.h"
#include "readings/CsvLog.h"
#include "readings/LogFile.h"
#include "readings/TimeStamp.h"
#include "tests/support/ReadingsFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {} // namespace

class tst_CsvLog : public QObject {
    Q_OBJECT

private slots:
    void timeStampsCarryTheirZone_data();
    void timeStampsCarryTheirZone();
    void fieldsQuotedAsSpreadsheetsRead_data();
    void fieldsQuotedAsSpreadsheetsRead();
    void headerNamesEachColumn();
    void logFileNamesBySplit_data();
    void logFileNamesBySplit();
    void logStartsANewFileEachHour();
    void logStartedAgainKeepsItsRows();
    void aLogThatCannotBeWrittenSaysWhy();
};

void tst_CsvLog::timeStampsCarryTheirZone_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("stamp");

    const QDate day(2026, 3, 9);
    const QTime time(7, 5, 3, 42);
    QTest::newRow("UTC") << QDateTime(day, time, QTimeZone::utc())
                         << QStringLiteral("2026-03-09T07:05:03.042+00:00");
    QTest::newRow("east") << QDateTime(day, time, QTimeZone(19800))
                          << QStringLiteral("2026-03-09T07:05:03.042+05:30");
    QTest::newRow("west") << QDateTime(day, time, QTimeZone(-10800))
                          << QStringLiteral("2026-03-09T07:05:03.042-03:00");
}

void tst_CsvLog::timeStampsCarryTheirZone() {
    QFETCH(QDateTime, at);
    QFETCH(QString, stamp);
    QCOMPARE(isoTimeStamp(at), stamp);
    // It reads back as the same instant.
    QCOMPARE(QDateTime::fromString(stamp, Qt::ISODateWithMs), at);
}

void tst_CsvLog::fieldsQuotedAsSpreadsheetsRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "1234"
                           << "1234";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("Chinese and a unit") << "温度 [°C]"
                                        << "温度 [°C]";
    QTest::newRow("a comma") << "1,5"
                             << "\"1,5\"";
    QTest::newRow("a quote") << "say \"hi\""
                             << "\"say \"\"hi\"\"\"";
    QTest::newRow("a line end") << "a\r\nb"
                                << "\"a\r\nb\"";
    QTest::newRow("a leading space") << " x"
                                     << "\" x\"";
    // What a spreadsheet would take for a formula is written as text; numbers stay numbers.
    QTest::newRow("a formula") << "=HYPERLINK(\"x\")"
                               << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("a plus") << "+A1"
                            << "'+A1";
    QTest::newRow("a minus, no number") << "-A1"
                                        << "'-A1";
    QTest::newRow("an at") << "@SUM(A1)"
                           << "'@SUM(A1)";
    QTest::newRow("a tab") << "\tx"
                           << "'\tx";
    QTest::newRow("a negative number") << "-7.25"
                                       << "-7.25";
    QTest::newRow("a signed exponent") << "+1.5e3"
                                       << "+1.5e3";
}

void tst_CsvLog::fieldsQuotedAsSpreadsheetsRead() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

void tst_CsvLog::headerNamesEachColumn() {
    QList<Point> columns = points({"D100", "Y3", "D0:float", "C200"});
    columns[0].label = QStringLiteral("炉温, 上");
    columns[0].unit = QStringLiteral("°C");
    columns[2].unit = QStringLiteral("bar");
    QList<LogColumn> logColumns;
    for (const Point& point : std::as_const(columns)) {
        logColumns << logColumn(point);
    }
    QCOMPARE(
        csvHeader(logColumns),
        QStringLiteral("time,\"D100 int16 炉温, 上 [°C]\",Y3 bit,D0 float [bar],C200 int32\r\n")
            .toUtf8());
    QCOMPARE(csvRow(kNoon, {"12", "", "1.5", "-7"}),
             QByteArray("2026-12-25T12:00:00.000+01:00,12,,1.5,-7\r\n"));
}

void tst_CsvLog::logFileNamesBySplit_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<LogSplit>("split");
    QTest::addColumn<QString>("file");

    QTest::newRow("one file") << "/logs/oven.csv" << LogSplit::None << "/logs/oven.csv";
    QTest::newRow("hourly") << "/logs/oven.csv" << LogSplit::Hourly
                            << "/logs/oven-2026-12-25T12.csv";
    QTest::newRow("daily") << "/logs/oven.csv" << LogSplit::Daily << "/logs/oven-2026-12-25.csv";
    QTest::newRow("no suffix") << "/logs/oven" << LogSplit::Daily << "/logs/oven-2026-12-25.csv";
    QTest::newRow("a dot in the folder")
        << "/logs.d/oven" << LogSplit::Hourly << "/logs.d/oven-2026-12-25T12.csv";
}

void tst_CsvLog::logFileNamesBySplit() {
    QFETCH(QString, path);
    QFETCH(LogSplit, split);
    QFETCH(QString, file);
    QCOMPARE(logFileFor(path, split, kNoon.addSecs(59 * 60)), file);
}

void tst_CsvLog::logStartedAgainKeepsItsRows() {
    // Started again on the same file (the PC restarted within the hour): the rows before
    // stay, the header is not written twice; a log of other columns leaves the file as it is
    // and says why it writes nothing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    const QList<LogColumn> columns{logColumn(points({"D100"}).first())};
    {
        LogFile log(path, columns, LogSplit::None);
        log.append(kNoon, {"1"});
    }
    {
        // A power cut in the middle of a row: "12" of "1234", a wrong value, is cut away.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("2026-12-25T12:00:01.000+01:00,12");
    }
    {
        LogFile log(path, columns, LogSplit::None);
        log.append(kNoon.addSecs(2), {"3"});
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    QCOMPARE(kept, QByteArray("time,D100 int16\r\n"
                              "2026-12-25T12:00:00.000+01:00,1\r\n"
                              "2026-12-25T12:00:02.000+01:00,3\r\n"));
    file.close();
    {
        LogFile log(path, {logColumn(points({"D101"}).first())}, LogSplit::None);
        log.append(kNoon, {"4"});
        log.drain();
        QVERIFY(log.failure().has_value());
        QVERIFY2(log.failure()->startsWith(path + QStringLiteral(": ")),
                 qPrintable(*log.failure()));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kept);
}

void tst_CsvLog::logStartsANewFileEachHour() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    const QList<LogColumn> columns{logColumn(points({"D100"}).first())};
    {
        LogFile log(path, columns, LogSplit::Hourly);
        log.append(kNoon.addSecs(-1), {"1"});
        log.append(kNoon, {"2"});
        log.append(kNoon.addSecs(3599), {""});
        log.drain();
        QCOMPARE(log.currentFile(), dir.filePath(QStringLiteral("oven-2026-12-25T12.csv")));
        QVERIFY(!log.failure());
    }
    QCOMPARE(fileText(dir.filePath(QStringLiteral("oven-2026-12-25T11.csv"))),
             QByteArray("time,D100 int16\r\n2026-12-25T11:59:59.000+01:00,1\r\n"));
    QCOMPARE(fileText(dir.filePath(QStringLiteral("oven-2026-12-25T12.csv"))),
             QByteArray("time,D100 int16\r\n2026-12-25T12:00:00.000+01:00,2\r\n"
                        "2026-12-25T12:59:59.000+01:00,\r\n"));
}

void tst_CsvLog::aLogThatCannotBeWrittenSaysWhy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-folder/oven.csv"));
    LogFile log(path, {logColumn(points({"D100"}).first())}, LogSplit::None);
    log.append(kNoon, {"1"});
    log.drain();
    QVERIFY(log.failure());
    QVERIFY2(log.failure()->startsWith(path + QStringLiteral(": ")), qPrintable(*log.failure()));
    log.append(kNoon, {"2"}); // dropped, not kept
    log.drain();
}

QTEST_GUILESS_MAIN(tst_CsvLog)
#include "tst_csv_log.moc"
