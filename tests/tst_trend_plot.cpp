// SPDX-License-Identifier: MIT
#include "points/PointScale.h"
#include "trend/TrendAxes.h"
#include "trend/TrendCursors.h"
#include "trend/TrendLanes.h"
#include "trend/TrendLimits.h"
#include "trend/TrendPalette.h"
#include "trend/TrendPicture.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <cmath>

// How the trend draws its rows so that they read at a glance with nothing set: a value axis
// for each size of row, bit rows as steps in lanes of their own with their texts and alarms,
// the legend outside the data, a pen for each row, the limits, the two cursors and their
// texts, and the picture it exports. The plot's objects are checked, not its pixels, except
// in the picture, whose pixels are the point.
class tst_TrendPlot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void axesBySize_data();
    void axesBySize();
    void mixedListReadsAtAGlance();
    void axisChosenByTheUser();
    void axesStayAsTheViewMoves();
    void onlyBits();
    void distinctPens_data();
    void distinctPens();
    void chosenColour();
    void limits();
    void alarmBand_data();
    void alarmBand();
    void cursorTexts_data();
    void cursorTexts();
    void secondCursor();
    void pictureTitle_data();
    void pictureTitle();
    void picture();

private:
    QTemporaryDir m_settings;
};

namespace {

constexpr qint64 kStart = 1'800'000'000'000; // ms since the epoch

QDateTime at(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(kStart + qint64(seconds * 1000));
}

double secondsAt(double seconds) {
    return double(kStart) / 1000 + seconds;
}

MonitorRow row(const char* name) {
    return *monitorRow(QLatin1String(name));
}

// `value` as the controller's bytes of a word of `bytes` bytes, least significant first.
std::string wordBytes(qint64 value, int bytes) {
    std::string hex;
    for (int i = 0; i < bytes; ++i) {
        hex += QStringLiteral("%1")
                   .arg((value >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0'))
                   .toUpper()
                   .toStdString();
    }
    return hex;
}

// The mixed list of a machine: a counter, a temperature (tenths of a degree), a pressure,
// then a pump (on and off texts), a door (in alarm when open) and the ready bit of a word.
QList<MonitorRow> mixedRows() {
    MonitorRow counter = row("C200");
    MonitorRow temperature = row("D200");
    temperature.label = QStringLiteral("炉温");
    temperature.unit = QStringLiteral("°C");
    temperature.gain = 0.1;
    temperature.decimals = 1;
    temperature.low = 20;
    temperature.high = 30;
    MonitorRow pressure = row("D202");
    MonitorRow pump = row("Y0");
    pump.onText = QStringLiteral("运行");
    pump.offText = QStringLiteral("停止");
    MonitorRow door = row("X3");
    door.label = QStringLiteral("门");
    door.alarm = BitAlarm::WhenOn;
    return {counter, temperature, pressure, pump, door, row("D100.3")};
}

// A minute of the mixed list at a reading a second: the counter near 100,000, the
// temperature 25 °C and more, the pressure near 1500; the pump on from 20 s, the door open
// from 30 s to 40 s, D100 odd-even as the seconds go (its bit 3 on at 8-15, 24-31 ...).
void feed(TrendWindow& trend, int seconds = 60) {
    const QList<MonitorRow>& rows = trend.rows();
    for (int s = 0; s < seconds; ++s) {
        MemoryImage image;
        image.put(rows[0].span, wordBytes(100000 + 10 * s, 4));
        image.put(rows[1].span, wordBytes(250 + s, 2));
        image.put(rows[2].span, wordBytes(1500 - s, 2));
        image.put(rows[3].span, s >= 20 ? "01" : "00");
        image.put(rows[4].span, s >= 30 && s < 40 ? "08" : "00");
        image.put(rows[5].span, wordBytes(s, 2));
        trend.addReadings(at(s), image);
    }
    trend.showTimes(secondsAt(0), secondsAt(seconds - 1));
    trend.resize(900, 800);
    trend.show();
    QApplication::processEvents();
    trend.plot()->replot();
}

// The layout row of an element of the plot's layout.
int layoutRowOf(QCustomPlot* plot, QCPLayoutElement* element) {
    QCPLayoutGrid* grid = plot->plotLayout();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QCPLayoutElement* here = grid->element(r, 0);
        if (here == element) {
            return r;
        }
        if (auto* inner = qobject_cast<QCPLayoutGrid*>(here)) {
            for (int i = 0; i < inner->elementCount(); ++i) {
                if (inner->elementAt(i) == element) {
                    return r;
                }
            }
        }
    }
    return -1;
}

} // namespace

void tst_TrendPlot::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_TrendPlot::axesBySize_data() {
    // Each row's lowest and highest reading in view, "low..high", or "-" for none; and the
    // axis each row is drawn on.
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QList<int>>("axes");
    QTest::newRow("one row") << QStringList{"20..25"} << QList<int>{0};
    QTest::newRow("within ten times share an axis")
        << QStringList{"20..25", "0..200", "-30..-5"} << QList<int>{0, 0, 0};
    QTest::newRow("a counter at 100,000 has an axis of its own")
        << QStringList{"20..25", "99000..100000"} << QList<int>{1, 0};
    QTest::newRow("three sizes, three axes")
        << QStringList{"20..25", "99000..100000", "1400..1500", "0..3", "0..1"}
        << QList<int>{2, 0, 1, 2, 3};
    QTest::newRow("a negative row is as large as its magnitude")
        << QStringList{"-100000..0", "20..25"} << QList<int>{0, 1};
    QTest::newRow("beyond the last axis, rows share it")
        << QStringList{"1e6..1e6", "1e4..1e4", "100..100", "1..1", "0.01..0.01"}
        << QList<int>{0, 1, 2, 3, 3};
    QTest::newRow("zeros and no readings share the smallest axis")
        << QStringList{"0..0", "99000..100000", "-", "20..25"} << QList<int>{1, 0, 1, 1};
    QTest::newRow("no row has readings") << QStringList{"-", "0..0"} << QList<int>{0, 0};
    QTest::newRow("ten times exactly share an axis")
        << QStringList{"0..1000", "0..100"} << QList<int>{0, 0};
}

void tst_TrendPlot::axesBySize() {
    QFETCH(QStringList, ranges);
    QFETCH(QList<int>, axes);
    QList<std::optional<std::pair<double, double>>> given;
    for (const QString& range : std::as_const(ranges)) {
        if (range == QLatin1String("-")) {
            given << std::nullopt;
        } else {
            const QStringList ends = range.split(QStringLiteral(".."));
            given << std::pair(ends[0].toDouble(), ends[1].toDouble());
        }
    }
    QCOMPARE(trendAxesBySize(given), axes);
}

void tst_TrendPlot::mixedListReadsAtAGlance() {
    TrendWindow trend(mixedRows());
    feed(trend);
    QCustomPlot* plot = trend.plot();
    QCPAxisRect* values = plot->axisRect();

    // The counter, the temperature and the pressure each on an axis of their own, shown,
    // scaled to their readings and named by their rows.
    QSet<QCPAxis*> axes;
    for (int i = 0; i < 3; ++i) {
        QCPAxis* axis = trend.rowAxis(i);
        QCOMPARE(axis->axisRect(), values);
        QVERIFY(axis->visible());
        QVERIFY(axis->label().contains(trend.rows()[i].name));
        axes << axis;
    }
    QCOMPARE(axes.size(), 3);
    QCOMPARE(trend.rowAxis(0), plot->yAxis);
    QVERIFY(trend.rowAxis(1)->range().contains(25));
    QVERIFY(trend.rowAxis(1)->range().size() < 20);
    QVERIFY(trend.rowAxis(2)->range().contains(1500));
    QVERIFY(!trend.rowAxis(2)->range().contains(100000));

    // Each bit in a lane of its own under the values, in the order of the rows, drawn as
    // steps between its OFF and ON texts, and named in it.
    int lastRow = layoutRowOf(plot, values);
    for (int i = 3; i < 6; ++i) {
        const TrendLane* lane = trend.lane(i);
        QVERIFY(lane);
        QCOMPARE(trend.rowGraph(i), lane->graph);
        QCOMPARE(lane->graph->keyAxis()->axisRect(), lane->rect);
        QCOMPARE(lane->graph->lineStyle(), QCPGraph::lsStepLeft);
        const int laneRow = layoutRowOf(plot, lane->rect);
        QVERIFY(laneRow > lastRow);
        lastRow = laneRow;
        QVERIFY(lane->rect->rect().top() >= values->rect().bottom());
        QVERIFY(lane->rect->rect().height() < values->rect().height() / 3);
        QVERIFY(lane->name->text().startsWith(trend.rows()[i].name));
        QCOMPARE(lane->name->clipAxisRect(), lane->rect);
        QVERIFY(lane->graph->valueAxis()->tickLabels());
        QCOMPARE(lane->rect->height(), 2 * QFontMetrics(plot->font()).height());
        auto ticker = lane->graph->valueAxis()->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().value(0), bitText(trend.rows()[i], false));
        QCOMPARE(ticker->ticks().value(1), bitText(trend.rows()[i], true));
        // Its times are the plot's.
        QCOMPARE(lane->graph->keyAxis()->range(), plot->xAxis->range());
        QCOMPARE(lane->graph->data()->size(), 60);
    }
    QCOMPARE(
        trend.lane(3)->graph->valueAxis()->ticker().dynamicCast<QCPAxisTickerText>()->ticks().value(
            1),
        QStringLiteral("运行"));
    QVERIFY(!trend.lane(0));
    // Only the door has an alarm, which its lane marks.
    QVERIFY(!trend.lane(3)->alarm);
    QVERIFY(trend.lane(4)->alarm);
    QVERIFY(!trend.lane(5)->alarm);
    // The times are read under the last lane, and the lanes follow a pan.
    QVERIFY(!plot->xAxis->tickLabels());
    QVERIFY(trend.lane(5)->rect->axis(QCPAxis::atBottom)->tickLabels());
    trend.showTimes(secondsAt(10), secondsAt(20));
    QCOMPARE(trend.lane(4)->rect->axis(QCPAxis::atBottom)->range(),
             QCPRange(secondsAt(10), secondsAt(20)));
    // The rects line up: a time is at the same pixel in each.
    QCOMPARE(trend.lane(4)->rect->axis(QCPAxis::atBottom)->coordToPixel(secondsAt(15)),
             plot->xAxis->coordToPixel(secondsAt(15)));

    // The legend under the plot, outside every rect of readings, with an entry a row.
    QVERIFY(!values->insetLayout()->elements(false).contains(plot->legend));
    QVERIFY(layoutRowOf(plot, plot->legend) > lastRow);
    QVERIFY(plot->legend->outerRect().top() >= trend.lane(5)->rect->outerRect().bottom());
    QVERIFY(!plot->legend->outerRect().intersects(values->rect()));
    // Four entries a line, each as wide as its name needs.
    for (int i = 0; i < 6; ++i) {
        QCPAbstractLegendItem* entry = plot->legend->itemWithPlottable(trend.rowGraph(i));
        QVERIFY(entry);
        QVERIFY(entry->outerRect().width() >= entry->minimumOuterSizeHint().width());
        QCOMPARE(entry->outerRect().top() > plot->legend->item(0)->outerRect().top(), i >= 4);
    }
}

void tst_TrendPlot::axisChosenByTheUser() {
    TrendWindow trend(mixedRows());
    feed(trend);
    QCustomPlot* plot = trend.plot();
    // The temperature on the left: it shares the counter's axis, as asked.
    auto* choice = trend.findChild<QComboBox*>(QStringLiteral("axis1"));
    QVERIFY(choice);
    QCOMPARE(choice->currentData().toInt(), int(TrendAxisChoice::Automatic));
    choice->setCurrentIndex(choice->findData(int(TrendAxisChoice::Left)));
    QCOMPARE(trend.rowAxisChoice(1), TrendAxisChoice::Left);
    QCOMPARE(trend.rowAxis(1), plot->yAxis);
    QVERIFY(plot->yAxis->range().contains(25));
    QVERIFY(plot->yAxis->range().contains(100000));
    // On the right, and back to the axis of its size.
    trend.setRowOnRightAxis(1, true);
    QCOMPARE(trend.rowAxis(1), plot->yAxis2);
    QCOMPARE(choice->currentData().toInt(), int(TrendAxisChoice::Right));
    trend.setRowAxis(1, TrendAxisChoice::Automatic);
    QVERIFY(trend.rowAxis(1) != plot->yAxis);
    // A bit has its lane, and no choice of axis.
    QVERIFY(!trend.findChild<QComboBox*>(QStringLiteral("axis3")));
    // A hidden row's axis goes with it: two axes are left, for the counter and the
    // temperature.
    trend.setRowShown(2, false);
    int shown = 0;
    for (QCPAxis* axis : plot->axisRect()->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
        if (axis->visible()) {
            ++shown;
            QVERIFY(!axis->label().contains(QStringLiteral("D202")));
        }
    }
    QCOMPARE(shown, 2);
}

void tst_TrendPlot::axesStayAsTheViewMoves() {
    // D100 rises 100 a second to 6000, D101 stays at 25: each on an axis of its own, even in
    // the first seconds, where D100 is below ten times D101.
    TrendWindow trend({row("D100"), row("D101")});
    for (int s = 0; s <= 60; ++s) {
        MemoryImage image;
        image.put(trend.rows()[0].span, wordBytes(100 * s, 2));
        image.put(trend.rows()[1].span, wordBytes(25, 2));
        trend.addReadings(at(s), image);
    }
    trend.showAll();
    QCPAxis* counter = trend.rowAxis(0);
    QCPAxis* steady = trend.rowAxis(1);
    QVERIFY(counter != steady);
    trend.showTimes(secondsAt(0), secondsAt(2));
    QCOMPARE(trend.rowAxis(0), counter);
    QCOMPARE(trend.rowAxis(1), steady);
    // Each axis still scales to what is in view.
    QVERIFY(counter->range().upper < 300);
}

void tst_TrendPlot::onlyBits() {
    // A list of bits has its lanes, and no room is kept for values it does not have.
    const QList<MonitorRow> rows = mixedRows().mid(3);
    TrendWindow trend(rows);
    trend.resize(900, 800);
    trend.show();
    QApplication::processEvents();
    QCustomPlot* plot = trend.plot();
    plot->replot();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(trend.lane(i));
        QVERIFY(plot->viewport().contains(trend.lane(i)->rect->outerRect()));
    }
    QVERIFY(plot->axisRect()->rect().height() <= trend.lane(0)->rect->rect().height());
    QVERIFY(!plot->yAxis->visible());

    // Sixteen bits under a value: the window opens taller, within the screen, and the value
    // keeps its room.
    QList<MonitorRow> many{row("D0")};
    for (int i = 0; i < 16; ++i) {
        many << *monitorRow(QStringLiteral("M%1").arg(i));
    }
    TrendWindow tall(many);
    QVERIFY(tall.height() > TrendWindow(QList<MonitorRow>{row("D0")}).height());
    QVERIFY(tall.height() <= tall.screen()->availableGeometry().height());
    tall.show();
    QApplication::processEvents();
    tall.plot()->replot();
    // The lanes a line high (their names alone), the value a fifth of the plot or more
    // (without its fit, each lane was two lines high and the value had no room at all).
    QVERIFY(tall.plot()->axisRect()->rect().height() * 5 >= tall.plot()->height());
    for (int i = 1; i <= 16; ++i) {
        const TrendLane* lane = tall.lane(i);
        QVERIFY(tall.plot()->viewport().contains(lane->rect->outerRect()));
        QVERIFY(lane->rect->height() >= QFontMetrics(tall.plot()->font()).height());
    }
    // Three lanes have room for their OFF and ON texts (mixedListReadsAtAGlance).
}

void tst_TrendPlot::distinctPens_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("8 rows") << 8;
    QTest::newRow("16 rows") << 16;
    QTest::newRow("32 rows") << 32;
}

void tst_TrendPlot::distinctPens() {
    QFETCH(int, rows);
    QList<MonitorRow> list;
    for (int i = 0; i < rows; ++i) {
        list << *monitorRow(QStringLiteral("D%1").arg(100 + i));
    }
    TrendWindow trend(list);
    QSet<QString> pens;
    for (int i = 0; i < rows; ++i) {
        const QPen pen = trend.rowGraph(i)->pen();
        QCOMPARE(pen, trendPen(i));
        pens << QStringLiteral("%1 %2").arg(pen.color().name()).arg(int(pen.style()));
        // The first eight are whole lines, of the palette's colours.
        if (i < kTrendColours) {
            QCOMPARE(pen.style(), Qt::SolidLine);
            QCOMPARE(pen.color(), TrendWindow::rowColour(i));
        }
        // The legend shows the row's pen.
        auto* entry = trend.plot()->legend->itemWithPlottable(trend.rowGraph(i));
        QVERIFY(entry);
    }
    QCOMPARE(pens.size(), rows);
    QSet<QRgb> colours;
    for (int i = 0; i < kTrendColours; ++i) {
        colours << trendColour(i).rgb();
    }
    QCOMPARE(colours.size(), kTrendColours);
}

void tst_TrendPlot::chosenColour() {
    QList<MonitorRow> rows = mixedRows();
    TrendWindow trend(rows);
    const QColor chosen(0x12, 0x34, 0x56);
    for (const int i : {1, 4}) {
        trend.setRowColour(i, chosen);
        QCOMPARE(trend.rowGraph(i)->pen().color(), chosen);
        QCOMPARE(trend.rowPen(i).color(), chosen);
        const auto* table = trend.findChild<QTableWidget*>(QStringLiteral("trendRows"));
        QCOMPARE(table->item(i, 0)->foreground().color(), chosen);
    }
    for (QCPItemStraightLine* line : trend.limitLines(1)) {
        QCOMPARE(line->pen().color(), chosen);
    }
    QCOMPARE(trend.lane(4)->name->color(), chosen);
    // An invalid colour gives the palette's back.
    trend.setRowColour(1, QColor());
    QCOMPARE(trend.rowGraph(1)->pen(), trendPen(1));
}

void tst_TrendPlot::limits() {
    TrendWindow trend(mixedRows());
    feed(trend);
    // The temperature's limits, 20 and 30 °C, as dashed lines of its colour on its axis,
    // which shows them; the rows without limits have no lines.
    const QList<QCPItemStraightLine*> lines = trend.limitLines(1);
    QCOMPARE(lines.size(), 2);
    const QList<double> expected{20, 30};
    for (int i = 0; i < 2; ++i) {
        QCPItemStraightLine* line = lines[i];
        QVERIFY(line->visible());
        QCOMPARE(line->pen().style(), Qt::DashLine);
        QCOMPARE(line->pen().color(), trend.rowPen(1).color());
        QCOMPARE(line->point1->valueAxis(), trend.rowAxis(1));
        QCOMPARE(line->point1->value(), expected[i]);
        QCOMPARE(line->point2->value(), expected[i]);
        QVERIFY(trend.rowAxis(1)->range().contains(expected[i]));
    }
    QVERIFY(trend.limitLines(0).isEmpty());
    QVERIFY(trend.limitLines(4).isEmpty());
    // Moved to the right axis, its lines go with it; hidden, they hide.
    trend.setRowOnRightAxis(1, true);
    QCOMPARE(lines[0]->point1->valueAxis(), trend.plot()->yAxis2);
    trend.setRowShown(1, false);
    QVERIFY(!lines[0]->visible());
    QVERIFY(!lines[1]->visible());
}

void tst_TrendPlot::alarmBand_data() {
    QTest::addColumn<int>("alarm");            // a BitAlarm
    QTest::addColumn<QStringList>("readings"); // "-": no reading
    QTest::addColumn<QStringList>("band");
    QTest::newRow("in alarm when on")
        << int(BitAlarm::WhenOn) << QStringList{"0", "1", "1", "-", "0"}
        << QStringList{"0", "1", "1", "-", "0"};
    QTest::newRow("in alarm when off") << int(BitAlarm::WhenOff) << QStringList{"0", "1", "-", "0"}
                                       << QStringList{"1", "0", "-", "1"};
}

void tst_TrendPlot::alarmBand() {
    QFETCH(int, alarm);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, band);
    TrendSeries series;
    for (int i = 0; i < readings.size(); ++i) {
        series.add(QCPGraphData(i, readings[i] == QLatin1String("-") ? std::nan("")
                                                                     : readings[i].toDouble()));
    }
    const auto made = trendAlarmBand(series, BitAlarm(alarm));
    QStringList values;
    for (auto it = made->constBegin(); it != made->constEnd(); ++it) {
        values << (std::isnan(it->value) ? QStringLiteral("-") : QString::number(it->value));
    }
    QCOMPARE(values, band);

    // In the trend, the door's band covers the ten seconds it was open.
    TrendWindow trend(mixedRows());
    feed(trend);
    const auto drawn = trend.lane(4)->alarm->data();
    QCOMPARE(drawn->size(), 60);
    for (auto it = drawn->constBegin(); it != drawn->constEnd(); ++it) {
        const double second = it->key - secondsAt(0);
        QCOMPARE(it->value, second >= 29.5 && second < 39.5 ? 1.0 : 0.0);
    }
    QCOMPARE(trend.lane(4)->alarm->lineStyle(), QCPGraph::lsStepLeft);
    QVERIFY(trend.lane(4)->alarm->brush().style() != Qt::NoBrush);
}

void tst_TrendPlot::cursorTexts_data() {
    QTest::addColumn<int>("row"); // of mixedRows
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("reference");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delta");
    QTest::newRow("a counter") << 0 << 100010.0 << 100000.0 << "100010"
                               << "+10";
    QTest::newRow("a temperature with its unit and decimals") << 1 << 25.5 << 27.0 << "25.5 °C"
                                                              << "-1.5 °C";
    QTest::newRow("no change") << 2 << 1500.0 << 1500.0 << "1500"
                               << "0";
    QTest::newRow("a bit's texts") << 3 << 1.0 << 0.0 << "运行"
                                   << "停止 → 运行";
    QTest::newRow("a bit without texts") << 5 << 0.0 << 1.0 << "0"
                                         << "1 → 0";
}

void tst_TrendPlot::cursorTexts() {
    QFETCH(int, row);
    QFETCH(double, value);
    QFETCH(double, reference);
    QFETCH(QString, text);
    QFETCH(QString, delta);
    const MonitorRow point = mixedRows()[row];
    QCOMPARE(trendValueText(point, value), text);
    QCOMPARE(trendDeltaText(point, value, reference), delta);
}

void tst_TrendPlot::secondCursor() {
    TrendWindow trend(mixedRows());
    feed(trend);
    QCustomPlot* plot = trend.plot();
    const auto* table = trend.findChild<QTableWidget*>(QStringLiteral("trendRows"));
    auto* second = trend.findChild<QPushButton*>(QStringLiteral("secondCursor"));
    QVERIFY(second);
    // The cursor under the mouse at 35 s: each value with its unit, a bit as its text.
    const QPointF over(plot->xAxis->coordToPixel(secondsAt(35)), 100);
    QMouseEvent move(QEvent::MouseMove, over, plot->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QCOMPARE(trend.cursorText(1), QStringLiteral("28.5 °C"));
    QCOMPARE(trend.cursorText(3), QStringLiteral("运行"));
    QCOMPARE(table->item(4, 2)->text(), QStringLiteral("1"));
    QCOMPARE(trend.deltaText(1), QString());
    // Shift+click at 10 s puts the second cursor there; the view still follows.
    trend.setFollowing(true);
    const QPointF click(plot->xAxis->coordToPixel(secondsAt(10)), 100);
    QMouseEvent press(QEvent::MouseButtonPress, click, plot->mapToGlobal(click), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(plot, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, click, plot->mapToGlobal(click), Qt::LeftButton,
                        Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(plot, &release);
    QVERIFY(trend.cursors().second());
    QVERIFY(std::abs(*trend.cursors().second() - secondsAt(10)) < 0.5);
    QVERIFY(second->isChecked());
    QVERIFY(trend.findChild<QPushButton*>(QStringLiteral("followTrend"))->isChecked());
    trend.setSecondCursorTime(secondsAt(10));
    trend.setCursorTime(secondsAt(35));
    // Each row's change from 10 s to 35 s, and the time between, in the table and the line
    // above the plot.
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("+250"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("+2.5 °C"));
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("-25"));
    QCOMPARE(table->item(3, 3)->text(), QStringLiteral("停止 → 运行"));
    QCOMPARE(table->item(4, 3)->text(), QStringLiteral("0 → 1"));
    const auto* times = trend.findChild<QLabel*>(QStringLiteral("cursorTime"));
    QVERIFY2(times->text().contains(QStringLiteral("Δt 25 s")), qPrintable(times->text()));
    // Both cursors cross the values and every lane.
    for (const bool which : {false, true}) {
        QCOMPARE(trend.cursors().lines(which).size(), 4);
        for (QCPItemStraightLine* line : trend.cursors().lines(which)) {
            QVERIFY(line->visible());
        }
    }
    // Where a row had no reading at one of them, no change is given.
    trend.setSecondCursorTime(secondsAt(-5));
    QCOMPARE(trend.deltaText(0), TrendWindow::noReadingText());
    // The button takes the second cursor away, and puts it at the cursor again.
    second->click();
    QVERIFY(!trend.cursors().second());
    QCOMPARE(table->item(0, 3)->text(), QString());
    for (QCPItemStraightLine* line : trend.cursors().lines(true)) {
        QVERIFY(!line->visible());
    }
    second->click();
    QCOMPARE(trend.cursors().second(), trend.cursors().cursor());
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("0"));
}

void tst_TrendPlot::pictureTitle_data() {
    QTest::addColumn<double>("from"); // seconds after 2026-12-25 21:00 local
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("title");
    QTest::newRow("within a day") << 0.0 << 600.0
                                  << "趋势 2026-12-25 21:00:00 – 21:10:00（导出于 "
                                     "2026-12-26 08:15:02）";
    QTest::newRow("over midnight") << 0.0 << 4.0 * 3600
                                   << "趋势 2026-12-25 21:00:00 – 2026-12-26 01:00:00（导出于 "
                                      "2026-12-26 08:15:02）";
}

void tst_TrendPlot::pictureTitle() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QString, title);
    const double start =
        double(QDateTime(QDate(2026, 12, 25), QTime(21, 0)).toMSecsSinceEpoch()) / 1000;
    const QDateTime made(QDate(2026, 12, 26), QTime(8, 15, 2));
    QCOMPARE(trendPictureTitle(start + from, start + to, made), title);
}

void tst_TrendPlot::picture() {
    TrendWindow trend(mixedRows());
    feed(trend);
    QCustomPlot* plot = trend.plot();
    // The cursors where no row draws (a pressure hidden, between two ticks of time).
    trend.setRowShown(2, false);
    trend.setCursorTime(secondsAt(27.5));
    trend.setSecondCursorTime(secondsAt(22.5));
    plot->replot();
    const int x = int(plot->xAxis->coordToPixel(secondsAt(27.5)));
    const int x2 = int(plot->xAxis->coordToPixel(secondsAt(22.5)));
    // From the values' top to the last lane's bottom (the legend's greyed entry is grey too).
    const int top = plot->axisRect()->rect().top();
    const int bottom = trend.lane(5)->rect->rect().bottom();
    // The pixels of a grey darker than the grid's about a column: a cursor's, blended as
    // antialiasing blends it.
    const auto greyPixels = [&](const QImage& image, int at) {
        int count = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int y = top; y <= bottom; ++y) {
                const QColor c = image.pixelColor(at + dx, y);
                count += std::abs(c.red() - c.green()) < 10 &&
                         std::abs(c.green() - c.blue()) < 10 && c.red() > 30 && c.red() < 190;
            }
        }
        return count;
    };
    const auto cursorPixels = [&](const QImage& image) {
        return greyPixels(image, x);
    };
    const auto secondPixels = [&](const QImage& image) {
        return greyPixels(image, x2);
    };
    const QImage shown = plot->toPixmap().toImage();
    QVERIFY(cursorPixels(shown) > 20);
    QVERIFY(secondPixels(shown) > 20);
    // Dark pixels in the middle of the top line: a title.
    const int line = QFontMetrics(plot->font()).height();
    const auto darkOnTop = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < line; ++y) {
            for (int px = image.width() * 3 / 10; px < image.width() * 7 / 10; ++px) {
                count += image.pixelColor(px, y).lightness() < 100;
            }
        }
        return count;
    };
    QCOMPARE(darkOnTop(shown), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.png"));
    QVERIFY(trend.exportPng(path));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);

    QCOMPARE(saved.size(), plot->size());
    // The cursor is not in the picture; its title is, and so is the legend.
    QCOMPARE(cursorPixels(saved), 0);
    QCOMPARE(secondPixels(saved), 0);
    QVERIFY(darkOnTop(saved) > 20);
    for (int i = 0; i < 6; ++i) {
        QVERIFY(plot->legend->itemWithPlottable(trend.rowGraph(i)));
    }
    QVERIFY(plot->viewport().contains(plot->legend->outerRect()));
    // The plot is as it was: its cursors back, no title.
    for (const bool second : {false, true}) {
        for (QCPItemStraightLine* cursor : trend.cursors().lines(second)) {
            QVERIFY(cursor->visible());
        }
    }
    QVERIFY(!plot->findChild<QCPTextElement*>(QStringLiteral("trendPictureTitle")));
    const QImage after = plot->toPixmap().toImage();
    QCOMPARE(cursorPixels(after), cursorPixels(shown));
    QCOMPARE(secondPixels(after), secondPixels(shown));
}

QTEST_MAIN(tst_TrendPlot)
#include "tst_trend_plot.moc"
