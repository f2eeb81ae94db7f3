// SPDX-License-Identifier: MIT
// The monitor's trend fed by its polls on a line: a gap where the line was silent or its
// reads failed, every reading since the rows were added, and the logs of a line read back
// in a trend, against the virtual controller on a pty.
#include "monitor/DeviceMonitor.h"
#include "monitor/MonitorLog.h"
#include "recording/Recording.h"
#include "tests/support/CliRun.h"
#include "tests/support/PanelLine.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/SuiteLink.h"
#include "trend/TrendRecord.h"
#include "trend/TrendStore.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <cmath>

class tst_TrendLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void gapWhereTheLineWasSilent_data();
    void gapWhereTheLineWasSilent();
    void lateTrendShowsEveryReading();
    void logOpensInTheTrend_data();
    void logOpensInTheTrend();

private:
    QTemporaryDir m_settings;
};

namespace {

// A series' values as text, "-" for no reading.
QStringList valuesOf(const TrendSeries& series) {
    QStringList values;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        values << (std::isnan(it->value) ? QStringLiteral("-") : QString::number(it->value));
    }
    return values;
}

} // namespace

void tst_TrendLine::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_TrendLine::init() {
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
}

void tst_TrendLine::gapWhereTheLineWasSilent_data() {
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<int>("after"); // requests of the tick before the fault
    // A tick reads the outputs, the inputs, then the monitor's rows.
    QTest::newRow("the line silent") << simulator::Fault::Silence << 0;
    QTest::newRow("the rows' read unanswered") << simulator::Fault::Silence << 2;
    QTest::newRow("the rows' read refused") << simulator::Fault::Nak << 2;
    QTest::newRow("the rows' read garbled") << simulator::Fault::BadChecksum << 2;
}

void tst_TrendLine::gapWhereTheLineWasSilent() {
    QFETCH(simulator::Fault, fault);
    QFETCH(int, after);
    PanelLine line;
    RecordedMessages messages;
    line.plc.poke(false, 0x10C8, "D2040500"); // D100 = 1234, D101 = 5
    line.panel.openMonitor();
    auto* monitor = line.panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    monitor->findChild<QTableWidget*>(QStringLiteral("monitorRows"))->selectRow(1);
    monitor->findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
    auto* trend = monitor->findChild<TrendWindow*>();
    QVERIFY(trend);
    QCOMPARE(trend->rows().size(), 1);
    QCOMPARE(trend->rows()[0].name, QStringLiteral("D101"));

    line.panel.Timer1_Timer();
    line.panel.Timer1_Timer();
    line.plc.injectFault(fault, 1, after);
    line.panel.Timer1_Timer();
    line.panel.Timer1_Timer();
    QCOMPARE(valuesOf(*trend->store().series(0)), (QStringList{"5", "5", "-", "5"}));
    // The plot draws the store's own readings.
    QCOMPARE(trend->plot()->graph(0)->data().data(),
             static_cast<QCPGraphDataContainer*>(trend->store().series(0).data()));

    // A hidden monitor polls nothing: the line ends there.
    monitor->hide();
    monitor->show();
    line.panel.Timer1_Timer();
    QCOMPARE(valuesOf(*trend->store().series(0)), (QStringList{"5", "5", "-", "5", "-", "5"}));
}

void tst_TrendLine::lateTrendShowsEveryReading() {
    // The trend's readings are the run's, not its window's: a trend opened late shows every
    // poll since the rows were added, gaps and all; closed, it loses nothing; a trend of some
    // of the rows goes when it is closed, and opened again it has them all once more.
    PanelLine line;
    RecordedMessages messages;
    line.plc.poke(false, 0x10C8, "D2040500"); // D100 = 1234, D101 = 5
    line.panel.openMonitor();
    auto* monitor = line.panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    auto* table = monitor->findChild<QTableWidget*>(QStringLiteral("monitorRows"));
    auto* open = monitor->findChild<QPushButton*>(QStringLiteral("openTrend"));
    // Each poll is one set of readings with its time, and why the rows it has none of have
    // none.
    QStringList why;
    connect(line.panel.recording(), &Recording::taken, this,
            [&why](const RowReadings& readings) { why << readings.why; });

    line.panel.Timer1_Timer();
    line.plc.injectFault(simulator::Fault::Silence, 1, 2);
    line.panel.Timer1_Timer();
    line.panel.Timer1_Timer();
    QCOMPARE(why, (QStringList{"", "读取超时！", ""}));
    table->clearSelection();
    open->click();
    auto* all = monitor->findChild<TrendWindow*>();
    QVERIFY(all);
    QCOMPARE(all->rows().size(), 2);
    QCOMPARE(valuesOf(*all->store().series(0)), (QStringList{"1234", "-", "1234"}));
    QCOMPARE(valuesOf(*all->store().series(1)), (QStringList{"5", "-", "5"}));

    table->selectRow(1);
    open->click();
    QPointer<TrendWindow> some;
    for (TrendWindow* trend : monitor->findChildren<TrendWindow*>()) {
        if (trend != all) {
            some = trend;
        }
    }
    QVERIFY(some);
    QCOMPARE(some->rows().size(), 1);
    QCOMPARE(valuesOf(*some->store().series(0)), (QStringList{"5", "-", "5"}));
    // Asked for again while it is open, it is the same trend.
    open->click();
    QCOMPARE(monitor->findChildren<TrendWindow*>().size(), 2);

    all->close();
    some->close();
    line.panel.Timer1_Timer();
    QTRY_VERIFY(some.isNull());
    table->clearSelection();
    open->click();
    QCOMPARE(monitor->findChild<TrendWindow*>(), all);
    QCOMPARE(valuesOf(*all->store().series(0)), (QStringList{"1234", "-", "1234", "1234"}));
    table->selectRow(1);
    open->click();
    const QList<TrendWindow*> trends = monitor->findChildren<TrendWindow*>();
    QCOMPARE(trends.size(), 2);
    const TrendWindow* again = trends[0] == all ? trends[1] : trends[0];
    QCOMPARE(valuesOf(*again->store().series(0)), (QStringList{"5", "-", "5", "5"}));
    // The readings before the window opened are drawn, as the newest are.
    QCOMPARE(again->plot()->graph(0)->data()->size(), 4);
}

void tst_TrendLine::logOpensInTheTrend_data() {
    QTest::addColumn<bool>("monitorsLog"); // else watch --csv's
    QTest::newRow("the monitor's log") << true;
    QTest::newRow("watch --csv") << false;
}

void tst_TrendLine::logOpensInTheTrend() {
    // A night's log read the next morning: every reading and every gap, each row with its
    // label, unit and decimals.
    QFETCH(bool, monitorsLog);
    PanelLine line;
    RecordedMessages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    QStringList expected; // the values of each row, "-" for no reading, "|" between rows
    if (monitorsLog) {
        line.plc.poke(false, 0x10C8, "D204"); // D100 = 1234
        line.plc.setByte(0xA0, 0x08);         // Y3 on
        line.panel.openMonitor();
        auto* monitor = line.panel.findChild<DeviceMonitor*>();
        QVERIFY(monitor->addRow(QStringLiteral("D100")));
        QVERIFY(monitor->addRow(QStringLiteral("Y3")));
        line.panel.startMonitorLog(path, LogSplit::None);
        line.panel.Timer1_Timer();
        line.plc.injectFault(simulator::Fault::Silence, 1);
        line.panel.Timer1_Timer();
        line.panel.Timer1_Timer();
        line.plc.injectFault(simulator::Fault::Nak, 1, 2);
        line.panel.Timer1_Timer();
        monitor->log()->stop();
        const TrendStore& live = *TrendRecord::of(line.panel.recording())->store();
        QCOMPARE(live.size(), 4);
        for (int row = 0; row < live.rows(); ++row) {
            expected << valuesOf(*live.series(row)).join(QLatin1Char(' '));
        }
        QCOMPARE(expected, (QStringList{"1234 - 1234 -", "1 - 1 -"}));
    } else {
        simulator::VirtualController plc;
        const QString device = QString::fromStdString(linkInSuiteFolder(plc));
        plc.setByte(0xA0, 0xA5);
        plc.poke(false, 0x10C8, "D204");
        plc.injectFault(simulator::Fault::Silence, 2);
        const CliRun run =
            runProgram(QStringLiteral(LAMPBENCH_CLI), {"--port", device, "--csv", "--count", "3",
                                                       "--interval", "50", "watch", "Y0", "D100"});
        QCOMPARE(run.status, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run.out.toUtf8());
        file.close();
        // Y0-Y7 as its eight bits, Y0 first.
        expected = QStringList{"- 1 1", "- 0 0", "- 1 1", "- 0 0",      "- 0 0",
                               "- 1 1", "- 0 0", "- 1 1", "- 1234 1234"};
    }
    QString why;
    QVERIFY2(line.panel.openLogTrend({path}, &why), qPrintable(why));
    TrendWindow* trend = nullptr;
    for (TrendWindow* each : line.panel.findChildren<TrendWindow*>()) {
        if (each->windowTitle().contains(QStringLiteral("oven.csv"))) {
            trend = each;
        }
    }
    QVERIFY(trend);
    QVERIFY(trend->isVisible());
    QStringList read;
    QStringList names;
    for (int row = 0; row < trend->store().rows(); ++row) {
        read << valuesOf(*trend->store().series(row)).join(QLatin1Char(' '));
        names << trend->rows()[row].typedName();
    }
    QCOMPARE(read, expected);
    const QStringList expectedNames =
        monitorsLog ? QStringList{"D100:int16", "Y3"}
                    : QStringList{"Y0", "Y1", "Y2", "Y3", "Y4", "Y5", "Y6", "Y7", "D100:int16"};
    QCOMPARE(names, expectedNames);
    QCOMPARE(trend->plot()->graph(0)->data()->size(), monitorsLog ? 4 : 3);
    // Closed, it goes; and it goes with the panel.
    QPointer<TrendWindow> closed(trend);
    trend->close();
    QTRY_VERIFY(closed.isNull());
    QVERIFY(line.panel.openLogTrend({path}, &why));
    QPointer<TrendWindow> withThePanel(
        line.panel.findChild<TrendWindow*>(QString(), Qt::FindDirectChildrenOnly));
    QVERIFY(withThePanel && withThePanel->isVisible());
    line.panel.close();
    QTRY_VERIFY(withThePanel.isNull());

    // No log is refused with why.
    QFile other(dir.filePath(QStringLiteral("list.csv")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("D100,D101\r\n");
    other.close();
    QVERIFY(!line.panel.openLogTrend({other.fileName()}, &why));
    QVERIFY2(why.contains(QStringLiteral("list.csv")), qPrintable(why));
    // It says so in a box, which returns at once.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY2(box->text().contains(QStringLiteral("list.csv")), qPrintable(box->text()));
    QPointer<QMessageBox> answered(box);
    box->buttons().first()->click();
    QTRY_VERIFY(answered.isNull());
}

QTEST_MAIN(tst_TrendLine)
#include "tst_trend_line.moc"
