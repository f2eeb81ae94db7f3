// SPDX-License-Identifier: MIT
// The monitor's trend fed by its polls on a line: a gap where the line was silent or its
// reads failed, against the virtual controller on a pty.
#include "monitor/DeviceMonitor.h"
#include "tests/support/PanelLine.h"
#include "tests/support/RecordedMessages.h"
#include "trend/TrendStore.h"
#include "trend/TrendWindow.h"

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

QTEST_MAIN(tst_TrendLine)
#include "tst_trend_line.moc"
