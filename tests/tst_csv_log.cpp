// SPDX-License-Identifier: MIT
// The CSV log of the readings: its time stamps, fields and header, and the files it writes
// its rows to (one, or a new one each hour or day), and a log read back. Needs no line: it
// runs on Windows too.
#include "points/PointNames.h"
#include "readings/CsvLog.h"
#include "readings/CsvLogReading.h"
#include "readings/EventFile.h"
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
    void headerReadBack_data();
    void headerReadBack();
    void logReadBack_data();
    void logReadBack();
    void writtenLogReadBack();
    void eventsReadFromTheirEnd_data();
    void eventsReadFromTheirEnd();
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

void tst_CsvLog::headerReadBack_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("column"); // device, type, label, unit; empty: none
    QTest::newRow("device and type") << "D100 int16" << QStringList{"D100", "int16", "", ""};
    QTest::newRow("a label") << "Y3 bit Pump" << QStringList{"Y3", "bit", "Pump", ""};
    QTest::newRow("a label of words and a unit")
        << "D100 int16 Oven top [°C]" << QStringList{"D100", "int16", "Oven top", "°C"};
    QTest::newRow("a unit alone") << "D0 float [bar]" << QStringList{"D0", "float", "", "bar"};
    QTest::newRow("a byte") << "Y0-Y7 byte" << QStringList{"Y0-Y7", "byte", "", ""};
    QTest::newRow("a device alone") << "D100" << QStringList();
    QTest::newRow("nothing") << "" << QStringList();
}

void tst_CsvLog::headerReadBack() {
    QFETCH(QString, field);
    QFETCH(QStringList, column);
    const auto read = logColumnNamed(field);
    QCOMPARE(bool(read), !column.isEmpty());
    if (read) {
        QCOMPARE((QStringList{read->device, read->type, read->label, read->unit}), column);
    }
}

void tst_CsvLog::logReadBack_data() {
    QTest::addColumn<QByteArray>("text");
    // Each line read: its time's seconds (after 2027-01-04T08:00:00Z), then each cell, "-"
    // for no reading; or the refusal.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("decimals");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("why");
    const QByteArray header = "time,D100 int16 \"Oven, top\" [°C],D0 float,D2 hex\r\n";
    QTest::newRow("readings and gaps, CRLF")
        << header + "2027-01-04T08:00:00.000+00:00,21.50,1.5,10E1\r\n"
                    "2027-01-04T08:00:01.000+00:00,,,\r\n"
                    "2027-01-04T09:00:02.000+01:00,-3.2,nan,0\r\n"
        << QStringList{"0 21.5 1.5 4321", "1 - - -", "2 -3.2 - 0"} << QList<int>{2, 1, -1} << 0
        << "";
    QTest::newRow("a byte-order mark, LF, a line cut short")
        << QByteArray(kUtf8ByteOrderMark) + "time,Y3 bit\n2027-01-04T08:00:00.000+00:00,1\n"
                                            "2027-01-04T08:00:01.000+00:00,0\n2027-01-04T08:0"
        << QStringList{"0 1", "1 0"} << QList<int>{0} << 1 << "";
    QTest::newRow("a header alone")
        << QByteArray("time,D100 int16\r\n") << QStringList() << QList<int>{-1} << 0 << "";
    QTest::newRow("no log") << QByteArray("D100,D101\r\n1,2\r\n") << QStringList() << QList<int>()
                            << 0 << "不是读数记录";
    QTest::newRow("a column of no device")
        << QByteArray("time,D100 int16,oven\r\n") << QStringList() << QList<int>() << 0
        << "第 3 列不是软元件：“oven”";
    QTest::newRow("empty") << QByteArray() << QStringList() << QList<int>() << 0 << "不是读数记录";
}

void tst_CsvLog::logReadBack() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, decimals);
    QFETCH(int, unread);
    QFETCH(QString, why);
    QString refusal;
    const auto log = readCsvLog(text, &refusal);
    QCOMPARE(bool(log), why.isEmpty());
    if (!log) {
        QVERIFY2(refusal.startsWith(why), qPrintable(refusal));
        return;
    }
    const QDateTime start(QDate(2027, 1, 4), QTime(8, 0), QTimeZone::utc());
    QStringList read;
    for (const LoggedLine& line : log->lines) {
        QStringList cells{QString::number(start.secsTo(line.at))};
        for (const auto& value : line.values) {
            cells << (value ? QString::number(*value) : QStringLiteral("-"));
        }
        read << cells.join(QLatin1Char(' '));
    }
    QCOMPARE(read, lines);
    QList<int> columnDecimals;
    for (const LoggedColumn& column : log->columns) {
        columnDecimals << column.decimals;
    }
    QCOMPARE(columnDecimals, decimals);
    QCOMPARE(log->unread, unread);
}

void tst_CsvLog::writtenLogReadBack() {
    // What the writer writes, the reader reads: the columns as the header names them, and
    // every row with its time, to the millisecond, and its gaps.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    auto point = *parsePoint(QStringLiteral("D100"), nullptr);
    point.label = QStringLiteral("=Oven, top");
    point.unit = QStringLiteral("°C");
    const QList<LogColumn> columns{logColumn(point),
                                   logColumn(*parsePoint(QStringLiteral("Y3"), nullptr))};
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1'800'000'000'123);
    {
        LogFile file(path, columns, LogSplit::None, true);
        file.append(first, {QStringLiteral("21.5"), QStringLiteral("1")});
        file.append(first.addMSecs(1000), {QString(), QString()});
        file.append(first.addMSecs(2000), {QStringLiteral("-7"), QStringLiteral("0")});
    }
    QString why;
    const auto log = readCsvLogFile(path, &why);
    QVERIFY2(log, qPrintable(why));
    QCOMPARE(log->columns.size(), 2);
    QCOMPARE(log->columns[0].column.label, QStringLiteral("=Oven, top"));
    QCOMPARE(log->columns[0].column.unit, QStringLiteral("°C"));
    QCOMPARE(log->columns[1].column.type, QStringLiteral("bit"));
    QCOMPARE(log->lines.size(), 3);
    QCOMPARE(log->lines[0].at, first);
    QCOMPARE(log->lines[2].at, first.addMSecs(2000));
    QCOMPARE(log->lines[0].values, (QList<std::optional<double>>{21.5, 1}));
    QCOMPARE(log->lines[1].values, (QList<std::optional<double>>{std::nullopt, std::nullopt}));
    QCOMPARE(log->lines[2].values, (QList<std::optional<double>>{-7, 0}));
    QVERIFY(!readCsvLogFile(dir.filePath(QStringLiteral("none.csv")), &why));
    QVERIFY2(why.contains(QStringLiteral("none.csv")), qPrintable(why));
}

void tst_CsvLog::eventsReadFromTheirEnd_data() {
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<int>("newest"); // 0: all
    QTest::addColumn<int>("first");  // the number of the first event read
    QTest::newRow("all of a few") << 5 << false << 0 << 0;
    QTest::newRow("the newest, fewer there") << 5 << true << 1000 << 0;
    QTest::newRow("the newest of a few") << 5 << true << 2 << 3;
    // Some 600 KiB: read back from the end, in pieces, past the piece's cut first line.
    QTest::newRow("the newest of many") << 6000 << true << 1000 << 5000;
    QTest::newRow("all of many") << 6000 << false << 0 << 0;
}

void tst_CsvLog::eventsReadFromTheirEnd() {
    QFETCH(int, written);
    QFETCH(bool, byteOrderMark);
    QFETCH(int, newest);
    QFETCH(int, first);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.events.csv"));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes = byteOrderMark ? QByteArray(kUtf8ByteOrderMark) : QByteArray();
    bytes += "time,event\r\n";
    for (int i = 0; i < written; ++i) {
        bytes += csvRow(at.addSecs(i), {QStringLiteral("线路中断：读取超时！ %1, 炉 %2")
                                            .arg(i)
                                            .arg(QString(40, QLatin1Char('x')))});
    }
    file.write(bytes);
    file.close();
    const QList<EventLine> read = readEvents(path, newest);
    QCOMPARE(read.size(), written - first);
    QVERIFY(read.first().text.startsWith(QStringLiteral("线路中断：读取超时！ %1,").arg(first)));
    QVERIFY(
        read.last().text.startsWith(QStringLiteral("线路中断：读取超时！ %1,").arg(written - 1)));
    QCOMPARE(read.first().time, isoTimeStamp(at.addSecs(first)));
    // What appendEvent starts a file with is what the log beside it begins with.
    const QString appended = dir.filePath(QStringLiteral("new.events.csv"));
    QVERIFY(appendEvent(appended, at, QStringLiteral("门"), nullptr, byteOrderMark));
    QFile again(appended);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll().startsWith(kUtf8ByteOrderMark), byteOrderMark);
    QCOMPARE(readEvents(appended, newest).size(), 1);
}

QTEST_GUILESS_MAIN(tst_CsvLog)
#include "tst_csv_log.moc"
