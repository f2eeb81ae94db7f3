// SPDX-License-Identifier: MIT
// The device monitor's CSV log fed the readings of its polls: the rows it writes, the file it
// names while it runs, and a log that cannot be written stopping with the reason. Needs no
// line: it runs on Windows too (the log of a failing line's polls: tst_device_monitor).
#include "desktop/ByteOrderMark.h"
#include "monitor/MonitorLog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_MonitorLog : public QObject {
    Q_OBJECT
private slots:
    void rowsOfThePolls_data();
    void rowsOfThePolls();
    void aFileThatCannotBeWrittenStopsTheLog();
    void aFileOfOtherColumnsIsKept();
};

namespace {

QList<MonitorRow> rowsOf(const QStringList& devices) {
    QList<MonitorRow> rows;
    for (const QString& device : devices) {
        rows << *monitorRow(device);
    }
    return rows;
}

// A poll's readings: each row given as DEVICE=HEX (the bytes as read); the rows not named
// were not read.
MemoryImage pollOf(const QStringList& readings) {
    MemoryImage image;
    for (const QString& reading : readings) {
        image.put(monitorRow(reading.section(QLatin1Char('='), 0, 0))->span,
                  reading.section(QLatin1Char('='), 1).toStdString());
    }
    return image;
}

QString shown(MonitorLog& log, const char* name) {
    auto* widget = log.findChild<QWidget*>(QLatin1String(name));
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        return button->text();
    }
    auto* label = qobject_cast<QLabel*>(widget);
    return label && label->isVisibleTo(&log) ? label->text() : QString();
}

} // namespace

void tst_MonitorLog::rowsOfThePolls_data() {
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QList<QStringList>>("polls");
    QTest::addColumn<QStringList>("written"); // each row after its time stamp
    QTest::addColumn<QString>("header");

    QTest::newRow("every row read")
        << QStringList{"D100", "Y3", "C200"}
        << QList<QStringList>{{"D100=D204", "Y3=08", "C200=A0860100"},
                              {"D100=FFFF", "Y3=00", "C200=00000000"}}
        << QStringList{"1234,1,100000", "-1,0,0"} << "time,D100 int16,Y3 bit,C200 int32";
    QTest::newRow("a poll that read nothing")
        << QStringList{"D100", "Y3"} << QList<QStringList>{{"D100=D204", "Y3=08"}, {}, {"Y3=00"}}
        << QStringList{"1234,1", ",", ",0"} << "time,D100 int16,Y3 bit";
}

void tst_MonitorLog::rowsOfThePolls() {
    QFETCH(QStringList, devices);
    QFETCH(QList<QStringList>, polls);
    QFETCH(QStringList, written);
    QFETCH(QString, header);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    MonitorLog log;
    QCOMPARE(shown(log, "logButton"), QStringLiteral("开始记录"));
    log.start(path, rowsOf(devices), LogSplit::None);
    QCOMPARE(shown(log, "logButton"), QStringLiteral("停止记录"));
    QCOMPARE(shown(log, "logFile"),
             QStringLiteral("记录到 %1").arg(QDir::toNativeSeparators(path)));
    for (const QStringList& poll : std::as_const(polls)) {
        log.record(pollOf(poll));
    }
    // Every row polled is written once the log stops.
    log.stop();
    QCOMPARE(shown(log, "logButton"), QStringLiteral("开始记录"));
    QCOMPARE(shown(log, "logFile"), QString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1 + written.size() + 1); // the last line end ends the text
    QCOMPARE(lines.first(), header);
    QCOMPARE(lines.last(), QString());
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)?$)"));
    for (int i = 0; i < written.size(); ++i) {
        const QString& line = lines[i + 1];
        QVERIFY2(stamp.match(line.section(QLatin1Char(','), 0, 0)).hasMatch(), qPrintable(line));
        QCOMPARE(line.section(QLatin1Char(','), 1), written[i]);
    }
}

void tst_MonitorLog::aFileThatCannotBeWrittenStopsTheLog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-folder/oven.csv"));
    MonitorLog log;
    log.start(path, rowsOf({"D100"}), LogSplit::None);
    log.record(pollOf({"D100=D204"}));
    // The writer finds out in its own time; the next poll sees it.
    QTRY_VERIFY_WITH_TIMEOUT((log.record(pollOf({"D100=D204"})), !log.running()), 30000);
    QCOMPARE(shown(log, "logButton"), QStringLiteral("开始记录"));
    QVERIFY2(shown(log, "logFile").startsWith(QStringLiteral("记录已停止：%1: ").arg(path)),
             qPrintable(shown(log, "logFile")));
    QVERIFY(!QFile::exists(path));
}

void tst_MonitorLog::aFileOfOtherColumnsIsKept() {
    // An earlier run logged D100 to oven.csv, then D100 and D101 as a bit to oven-2.csv; a
    // log of D100,D101 started again at oven.csv keeps both and goes on in oven-3.csv.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    const QString second = dir.filePath(QStringLiteral("oven-2.csv"));
    const QString third = dir.filePath(QStringLiteral("oven-3.csv"));
    const QByteArray first = "time,D100 int16\r\n2027-01-03T10:00:00.000,1234\r\n";
    const QByteArray other = "time,D100 int16,D101 bit\r\n"; // not the columns logged now
    for (const auto& [name, bytes] : {std::pair{path, first}, std::pair{second, other}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    MonitorLog log;
    log.start(path, rowsOf({"D100", "D101"}), LogSplit::None);
    QCOMPARE(log.currentFile(), third);
    log.record(pollOf({"D100=D204", "D101=0100"}));
    log.stop();
    for (const auto& [name, bytes] : {std::pair{path, first}, std::pair{second, other}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
    QFile file(third);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray written = file.readAll();
    // With the byte-order mark Windows chooses by default.
    if (csvByteOrderMark()) {
        QVERIFY(written.startsWith("\xEF\xBB\xBF"));
        written.remove(0, 3);
    }
    QVERIFY(written.startsWith("time,D100 int16,D101 int16\r\n"));
}

QTEST_MAIN(tst_MonitorLog)
#include "tst_monitor_log.moc"
