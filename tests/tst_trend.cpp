// SPDX-License-Identifier: MIT
#include "monitor/DeviceMonitor.h"
#include "monitor/TrendOpening.h"
#include "panel/Language.h"
#include "trend/TrendBuckets.h"
#include "trend/TrendReading.h"
#include "trend/TrendStore.h"
#include "trend/TrendTexts.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The monitor's trend: its bounded store of readings and their buckets, the plot drawn as the
// data it was given (gaps where there was no reading; a few seconds, and a whole day), the
// cursor, the keys, and its exports. Needs no line: it runs on Windows too (the gap a failing
// line leaves: tst_trend_line).
class tst_Trend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readings_data();
    void readings();
    void store_data();
    void store();
    void memoryIsBounded();
    void buckets_data();
    void buckets();
    void plotDrawnAsGiven_data();
    void plotDrawnAsGiven();
    void loneReadingsDrawn();
    void wholeDayDrawnAsGiven_data();
    void wholeDayDrawnAsGiven();
    void cursorAndKeys();
    void csvExport_data();
    void csvExport();
    void csvTitles_data();
    void csvTitles();
    void pngExport();
    void languages_data();
    void languages();
    void closedTrendKeepsItsReadings();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<TrendWindow> m_day;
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

// Points as text, "key:value", "-" for no reading.
QStringList pointsOf(const TrendSeries& series) {
    QStringList points;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        points << QStringLiteral("%1:%2").arg(it->key).arg(
            std::isnan(it->value) ? QStringLiteral("-") : QString::number(it->value));
    }
    return points;
}

MonitorRow row(const char* name) {
    return *monitorRow(QLatin1String(name));
}

// D100 holds `value` (int16), D101 twice it.
MemoryImage imageOf(std::optional<int> value) {
    MemoryImage image;
    if (value) {
        const auto hex = [](int v) {
            const auto u = quint16(v);
            return QStringLiteral("%1%2")
                .arg(u & 0xFF, 2, 16, QLatin1Char('0'))
                .arg(u >> 8, 2, 16, QLatin1Char('0'))
                .toUpper()
                .toStdString();
        };
        image.put(row("D100").span, hex(*value));
        image.put(row("D101").span, hex(2 * *value));
    }
    return image;
}

constexpr qint64 kStart = 1'800'000'000'000; // ms since the epoch

QDateTime at(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(kStart + qint64(seconds * 1000));
}

double secondsAt(double seconds) {
    return double(kStart) / 1000 + seconds;
}

// A trend of D100 and D101 given 100 (and 200) at the seconds 0-4 and 7-10, and no reading at
// 5 and 6, shown from 0 to 10 on a plot of 600 x 400.
struct GivenTrend {
    GivenTrend()
        : trend({row("D100"), row("D101")}) {
        for (int s = 0; s <= 10; ++s) {
            trend.addReadings(at(s),
                              imageOf(s == 5 || s == 6 ? std::nullopt : std::optional<int>(100)));
        }
        trend.showTimes(secondsAt(0), secondsAt(10));
        trend.plot()->setGeometry(0, 0, 600, 400);
        trend.plot()->replot();
    }
    TrendWindow trend;
};

} // namespace

void tst_Trend::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_Trend::cleanupTestCase() {
    m_day.reset();
}

void tst_Trend::init() {
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
}

void tst_Trend::readings_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("data"); // the point's bytes as read; empty: not read
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("value"); // "-": no reading
    QTest::newRow("a bit on") << "Y3"
                              << "08" << 1.0 << 0.0 << "1";
    QTest::newRow("a bit off") << "Y3"
                               << "F7" << 1.0 << 0.0 << "0";
    QTest::newRow("a negative word") << "D100"
                                     << "FBFF" << 1.0 << 0.0 << "-5";
    QTest::newRow("hex, as the number its digits are") << "D100:hex"
                                                       << "D204" << 1.0 << 0.0 << "1234";
    QTest::newRow("a float") << "D0:float"
                             << "0000C03F" << 1.0 << 0.0 << "1.5";
    QTest::newRow("a float that is no number") << "D0:float"
                                               << "0000C07F" << 1.0 << 0.0 << "-";
    QTest::newRow("scaled: gain and offset") << "D100"
                                             << "D204" << 0.1 << -3.0 << "120.4";
    QTest::newRow("not read") << "D100" << QString() << 1.0 << 0.0 << "-";
}

void tst_Trend::readings() {
    QFETCH(QString, device);
    QFETCH(QString, data);
    QFETCH(double, gain);
    QFETCH(double, offset);
    QFETCH(QString, value);
    MonitorRow point = *monitorRow(device);
    point.gain = gain;
    point.offset = offset;
    MemoryImage image;
    if (!data.isEmpty()) {
        image.put(point.span, data.toStdString());
    }
    const auto read = trendValue(point, image);
    QCOMPARE(read ? QString::number(*read) : QStringLiteral("-"), value);
}

void tst_Trend::store_data() {
    QTest::addColumn<int>("kept");
    // A step a second: a number is a reading, "-" none, "|" the line ended (no poll).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("held"); // the values held after, oldest first
    QTest::addColumn<double>("firstTime");
    QTest::addColumn<QStringList>("lone"); // "time:value" of the readings no line reaches
    QTest::newRow("a gap stays a gap, no value carried on")
        << 100 << QStringList{"1", "-", "-", "4"} << QStringList{"1", "-", "-", "4"} << 0.0
        << QStringList{"0:1", "3:4"};
    QTest::newRow("an ended line")
        << 100 << QStringList{"1", "|", "3"} << QStringList{"1", "-", "3"} << 0.0
        << QStringList{"0:1", "2:3"};
    QTest::newRow("lone between gaps, and at the newest end")
        << 100 << QStringList{"-", "5", "-", "6", "7", "-", "8"}
        << QStringList{"-", "5", "-", "6", "7", "-", "8"} << 0.0 << QStringList{"1:5", "6:8"};
    // Beyond 10 readings and a step of 1 the oldest go, down to 10.
    QTest::newRow("the oldest dropped beyond the limit")
        << 10 << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
        << QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << 2.0 << QStringList();
    QTest::newRow("a gap dropped with the oldest")
        << 10 << QStringList{"-", "1", "2", "3", "4", "5", "6", "7", "8", "-", "10", "11"}
        << QStringList{"2", "3", "4", "5", "6", "7", "8", "-", "10", "11"} << 2.0 << QStringList();
    QTest::newRow("a lone reading dropped with the oldest")
        << 10 << QStringList{"0", "-", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
        << QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << 2.0 << QStringList();
    QTest::newRow("up to the limit and a step, nothing dropped")
        << 10 << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
        << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << 0.0
        << QStringList();
}

void tst_Trend::store() {
    QFETCH(int, kept);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, held);
    QFETCH(double, firstTime);
    TrendStore store(2, kept);
    // Times as the clock gives them, seconds since the epoch: a step of a second is a small
    // part of them.
    const double base = secondsAt(0);
    for (int s = 0; s < steps.size(); ++s) {
        if (steps[s] == QLatin1String("|")) {
            store.breakLine(base + s);
        } else if (steps[s] == QLatin1String("-")) {
            store.add(base + s, {std::nullopt, std::nullopt});
        } else {
            store.add(base + s, {steps[s].toDouble(), -steps[s].toDouble()});
        }
    }
    QCOMPARE(valuesOf(*store.series(0)), held);
    QCOMPARE(store.size(), held.size());
    QCOMPARE(store.series(1)->size(), held.size());
    QCOMPARE(store.series(0)->constBegin()->key, base + firstTime);
    QCOMPARE(store.series(1)->constBegin()->key, base + firstTime);
    // A time in a gap has no reading; one between two readings has the earlier.
    for (int i = 0; i < held.size(); ++i) {
        const auto value = store.valueAt(0, base + firstTime + i + 0.5);
        QCOMPARE(value ? QString::number(*value) : QStringLiteral("-"), held[i]);
    }
    QVERIFY(!store.valueAt(0, base + firstTime - 0.5));
    QStringList lone;
    for (const QCPCurveData& point : *store.loneReadings(0)) {
        lone << QStringLiteral("%1:%2").arg(point.key - base).arg(point.value);
    }
    QTEST(lone, "lone");
}

void tst_Trend::memoryIsBounded() {
    // 32 rows at a reading a second, for three times the readings kept.
    constexpr int kRows = 32;
    TrendStore store(kRows);
    QVERIFY(TrendStore::kKeptReadings >= 24 * 3600);
    const std::vector<std::optional<double>> values(kRows, 1.5);
    for (int s = 0; s < 3 * TrendStore::kKeptReadings; ++s) {
        store.add(s, values);
        if (s % 20000 == 0 || s == 3 * TrendStore::kKeptReadings - 1) {
            QVERIFY2(store.bytesHeld() <= TrendStore::bytesAtMost(kRows),
                     qPrintable(QString::number(store.bytesHeld())));
        }
    }
    QVERIFY(store.size() >= 24 * 3600);
    QVERIFY(store.size() <= TrendStore::kKeptReadings + TrendStore::kKeptReadings / 10);
    QCOMPARE((store.series(0)->constEnd() - 1)->key, 3.0 * TrendStore::kKeptReadings - 1);
    qInfo("32 rows, %d readings each: %lld bytes held, %lld at most", store.size(),
          qlonglong(store.bytesHeld()), qlonglong(TrendStore::bytesAtMost(kRows)));
}

void tst_Trend::buckets_data() {
    QTest::addColumn<int>("kept");
    // Buckets of 10 s; each entry "second:value", "-" for no reading.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("points");
    QTest::newRow("a bucket's lowest and highest, in time order")
        << 100 << QStringList{"0:5", "1:9", "2:1", "3:4"} << QStringList{"1:9", "2:1"};
    QTest::newRow("a flat bucket, from its first reading to its last")
        << 100 << QStringList{"0:3", "1:3", "2:3"} << QStringList{"0:3", "2:3"};
    QTest::newRow("a single reading") << 100 << QStringList{"4:3"} << QStringList{"4:3"};
    QTest::newRow("a bucket with no reading is a gap")
        << 100 << QStringList{"0:1", "1:2", "10:-", "11:-", "20:5", "21:6"}
        << QStringList{"0:1", "1:2", "10:-", "20:5", "21:6"};
    QTest::newRow("a bucket that ends with no reading ends the line")
        << 100 << QStringList{"0:1", "1:2", "2:-", "10:3", "11:3"}
        << QStringList{"0:1", "1:2", "2:-", "10:3", "11:3"};
    QTest::newRow("a bucket that begins with no reading begins the line after it")
        << 100 << QStringList{"0:1", "1:1", "10:-", "11:4", "12:5"}
        << QStringList{"0:1", "1:1", "10:-", "11:4", "12:5"};
    QTest::newRow("a gap inside a bucket, narrower than a pixel")
        << 100 << QStringList{"0:1", "1:-", "2:3"} << QStringList{"0:1", "2:3"};
    QTest::newRow("buckets without a poll: joined, as the readings are")
        << 100 << QStringList{"0:1", "35:2"} << QStringList{"0:1", "35:2"};
    QTest::newRow("the line ended, then no poll") << 100 << QStringList{"0:1", "1:2", "2:-", "45:3"}
                                                  << QStringList{"0:1", "1:2", "2:-", "45:3"};
    QTest::newRow("a gap between readings in a bucket that ends with none")
        << 100 << QStringList{"0:-", "1:7", "2:-", "3:8", "4:-"}
        << QStringList{"0:-", "1:7", "3:8", "4:-"};
    // Beyond 2 buckets and a step of 1 the oldest go, down to 2.
    QTest::newRow("the oldest buckets dropped beyond the limit")
        << 2 << QStringList{"0:1", "10:2", "20:3", "30:4"} << QStringList{"20:3", "30:4"};
}

void tst_Trend::buckets() {
    QFETCH(int, kept);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, points);
    TrendBuckets buckets(2, 10, kept);
    for (const QString& entry : std::as_const(entries)) {
        const double at = entry.section(QLatin1Char(':'), 0, 0).toDouble();
        const QString text = entry.section(QLatin1Char(':'), 1);
        const double value =
            text == QLatin1String("-") ? std::numeric_limits<double>::quiet_NaN() : text.toDouble();
        buckets.add(at, {value, value});
    }
    QCOMPARE(pointsOf(*buckets.series(0)), points);
    QCOMPARE(pointsOf(*buckets.series(1)), points);
    QVERIFY(buckets.series(0)->size() <= entries.size());
    QVERIFY(buckets.bytesHeld() <= TrendBuckets::bytesAtMost(2, kept));
}

void tst_Trend::plotDrawnAsGiven_data() {
    QTest::addColumn<double>("time"); // seconds after the first reading
    QTest::addColumn<bool>("drawn");  // a line at 100 there
    QTest::newRow("between two readings") << 1.5 << true;
    QTest::newRow("just before the gap") << 3.5 << true;
    QTest::newRow("into the gap") << 4.5 << false;
    QTest::newRow("in the gap") << 5.5 << false;
    QTest::newRow("out of the gap") << 6.5 << false;
    QTest::newRow("after the gap") << 8.5 << true;
}

void tst_Trend::plotDrawnAsGiven() {
    QFETCH(double, time);
    QFETCH(bool, drawn);
    GivenTrend given;
    QCustomPlot* plot = given.trend.plot();
    // D101 (200) is hidden; D100 alone on its axis, which scales to it.
    given.trend.setRowShown(1, false);
    plot->replot();
    QVERIFY(plot->yAxis->range().contains(100));
    QVERIFY(plot->yAxis->range().size() < 50);

    const QImage image = plot->toPixmap(600, 400).toImage();
    QCOMPARE(image.size(), QSize(600, 400));
    const int x = int(plot->xAxis->coordToPixel(secondsAt(time)));
    const int y = int(plot->yAxis->coordToPixel(100));
    const QColor colour = TrendWindow::rowColour(0);
    // The line's colour over the white ground, blended as antialiasing blends it: each
    // channel the same part of the way from white to the colour, at least a third of it.
    const auto isRows = [&](int row) {
        const QColor c = image.pixelColor(x, row);
        const double parts[] = {(255.0 - c.red()) / (255 - colour.red()),
                                (255.0 - c.green()) / (255 - colour.green()),
                                (255.0 - c.blue()) / (255 - colour.blue())};
        const auto [least, most] = std::minmax_element(std::begin(parts), std::end(parts));
        return *least >= 0.33 && *most - *least < 0.2;
    };
    bool seen = false;
    for (int dy = -3; dy <= 3; ++dy) {
        seen = seen || isRows(y + dy);
    }
    QCOMPARE(seen, drawn);
    // The hidden row, at 200, is drawn nowhere on that column.
    const QColor hidden = TrendWindow::rowColour(1);
    for (int row = 0; row < image.height(); ++row) {
        QVERIFY(image.pixelColor(x, row) != hidden);
    }
    // The graph holds the readings given.
    QCOMPARE(
        valuesOf(*given.trend.store().series(0)),
        (QStringList{"100", "100", "100", "100", "100", "-", "-", "100", "100", "100", "100"}));
}

void tst_Trend::loneReadingsDrawn() {
    // D100 read once between two gaps, and once more as the newest reading after a gap: no
    // line reaches either, and each shows as a dot of its row's colour.
    TrendWindow trend({row("D100")});
    const std::optional<int> readings[] = {std::nullopt, 100, std::nullopt, std::nullopt, 100};
    for (int s = 0; s < int(std::size(readings)); ++s) {
        trend.addReadings(at(s), imageOf(readings[s]));
    }
    trend.showTimes(secondsAt(-1), secondsAt(5));
    QCustomPlot* plot = trend.plot();
    const QImage image = plot->toPixmap(600, 400).toImage();
    const QColor colour = TrendWindow::rowColour(0);
    const int y = int(plot->yAxis->coordToPixel(100));
    const auto drawnAt = [&](double seconds) {
        const int x = int(plot->xAxis->coordToPixel(secondsAt(seconds)));
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                if (image.pixelColor(x + dx, y + dy) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(drawnAt(1));
    QVERIFY(drawnAt(4));
    QVERIFY(!drawnAt(2.5));
}

void tst_Trend::wholeDayDrawnAsGiven_data() {
    QTest::addColumn<double>("time");  // seconds into the day
    QTest::addColumn<double>("value"); // drawn at that value there; NaN: drawn nowhere there
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("a reading as the others") << 20000.0 << 100.0;
    QTest::newRow("the peak of a single reading") << 30000.0 << 400.0;
    QTest::newRow("in ten minutes without a reading") << 50300.0 << none;
    QTest::newRow("in half an hour without a poll") << 70900.0 << none;
    QTest::newRow("after the gaps") << 80000.0 << 100.0;
}

void tst_Trend::wholeDayDrawnAsGiven() {
    QFETCH(double, time);
    QFETCH(double, value);
    // A day of D100 at a reading a second: 100, once 400; no reading from 50000 to 50600;
    // the monitor hidden at 70000 and no poll until 71800.
    if (!m_day) {
        m_day = std::make_unique<TrendWindow>(QList<MonitorRow>{row("D100")});
        for (int s = 0; s < 86400; ++s) {
            if (s == 70000) {
                m_day->breakLine(at(s));
            }
            if (s >= 70000 && s < 71800) {
                continue;
            }
            const bool read = s < 50000 || s >= 50600;
            m_day->addReadings(
                at(s), imageOf(read ? std::optional<int>(s == 30000 ? 400 : 100) : std::nullopt));
        }
        m_day->showAll();
    }
    QCustomPlot* plot = m_day->plot();
    const QImage image = plot->toPixmap(1200, 400).toImage();
    // Far too many readings to draw each: the plot drew buckets of them.
    QVERIFY(plot->graph(0)->data().data() !=
            static_cast<QCPGraphDataContainer*>(m_day->store().series(0).data()));
    QVERIFY(plot->graph(0)->data()->size() < plot->axisRect()->width() * 4);
    const int x = int(plot->xAxis->coordToPixel(secondsAt(time)));
    const QColor colour = TrendWindow::rowColour(0);
    // The line's colour, blended over the white ground as antialiasing blends it.
    const auto isRows = [&](int y) {
        const QColor c = image.pixelColor(x, y);
        const double parts[] = {(255.0 - c.red()) / (255 - colour.red()),
                                (255.0 - c.green()) / (255 - colour.green()),
                                (255.0 - c.blue()) / (255 - colour.blue())};
        const auto [least, most] = std::minmax_element(std::begin(parts), std::end(parts));
        return *least >= 0.33 && *most - *least < 0.2;
    };
    const QRect inside = plot->axisRect()->rect();
    QList<int> drawn;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        if (isRows(y)) {
            drawn << y;
        }
    }
    if (std::isnan(value)) {
        QVERIFY2(drawn.isEmpty(),
                 qPrintable(QStringLiteral("drawn at %1 pixels").arg(drawn.size())));
        return;
    }
    const int y = int(plot->yAxis->coordToPixel(value));
    QVERIFY(std::any_of(drawn.begin(), drawn.end(), [&](int at) { return std::abs(at - y) <= 3; }));
}

void tst_Trend::cursorAndKeys() {
    GivenTrend given;
    TrendWindow& trend = given.trend;
    const auto* table = trend.findChild<QTableWidget*>(QStringLiteral("trendRows"));
    // The mouse over the plot puts the cursor at its time.
    QCustomPlot* plot = trend.plot();
    const QPointF over(plot->xAxis->coordToPixel(secondsAt(2.5)), 200);
    QMouseEvent move(QEvent::MouseMove, over, plot->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QCOMPARE(trend.cursorText(0), QStringLiteral("100"));
    trend.setCursorTime(secondsAt(2.5));
    QCOMPARE(trend.cursorText(0), QStringLiteral("100"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("200"));
    trend.setCursorTime(secondsAt(5.5));
    QCOMPARE(trend.cursorText(1), TrendWindow::noReadingText());
    QCOMPARE(table->item(0, 2)->text(), TrendWindow::noReadingText());

    // Left pans a tenth of the view back; F follows the newest reading again.
    QTest::keyClick(&trend, Qt::Key_Left);
    QCOMPARE(plot->xAxis->range().upper, secondsAt(9));
    trend.addReadings(at(11), imageOf(100));
    QCOMPARE(plot->xAxis->range().upper, secondsAt(9));
    QTest::keyClick(&trend, Qt::Key_F);
    QCOMPARE(plot->xAxis->range().upper, secondsAt(11));
    QTest::keyClick(&trend, Qt::Key_Plus);
    QCOMPARE(plot->xAxis->range().size(), 8.0);
    // Paused, the view stays while the readings are kept.
    QTest::keyClick(&trend, Qt::Key_F);
    QTest::keyClick(&trend, Qt::Key_Space);
    const QCPRange paused = plot->xAxis->range();
    trend.addReadings(at(12), imageOf(100));
    QCOMPARE(plot->xAxis->range(), paused);
    QCOMPARE(trend.store().size(), 13);
    QTest::keyClick(&trend, Qt::Key_Space);
    QCOMPARE(plot->xAxis->range().upper, secondsAt(12));
    // Home shows every reading.
    QTest::keyClick(&trend, Qt::Key_Home);
    QCOMPARE(plot->xAxis->range(), QCPRange(secondsAt(0), secondsAt(12)));

    // The right axis shows once a row is on it, and scales to that row.
    trend.setRowOnRightAxis(1, true);
    QVERIFY(plot->yAxis2->visible());
    QVERIFY(plot->yAxis2->range().contains(200));
    QVERIFY(!plot->yAxis->range().contains(200));
}

void tst_Trend::csvExport_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("d101Shown");
    QTest::addColumn<QStringList>("lines"); // without the times
    QTest::newRow("all in view")
        << 3.0 << 7.0 << true
        << QStringList{"time,D100 int16,D101 int16", "100,200", "100,200", ",", ",", "100,200"};
    QTest::newRow("a hidden row left out")
        << 3.0 << 7.0 << false << QStringList{"time,D100 int16", "100", "100", "", "", "100"};
    QTest::newRow("only the times in view")
        << 9.5 << 30.0 << true << QStringList{"time,D100 int16,D101 int16", "100,200"};
}

void tst_Trend::csvExport() {
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, d101Shown);
    QFETCH(QStringList, lines);
    GivenTrend given;
    given.trend.showTimes(secondsAt(from), secondsAt(to));
    given.trend.setRowShown(1, d101Shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    QVERIFY(given.trend.exportCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The log's format: CRLF line ends.
    QStringList read = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(read.takeLast(), QString());
    QCOMPARE(read.size(), lines.size());
    QCOMPARE(read[0], lines[0]);
    // Each line's time: ISO 8601 with its zone, the second of its reading.
    const QRegularExpression iso(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d),)"));
    const int first = int(std::ceil(from));
    for (int i = 1; i < read.size(); ++i) {
        const auto match = iso.match(read[i]);
        QVERIFY2(match.hasMatch(), qPrintable(read[i]));
        const QDateTime time =
            QDateTime::fromString(match.captured(0).chopped(1), Qt::ISODateWithMs);
        QCOMPARE(time, at(first + i - 1));
        QCOMPARE(read[i].mid(match.capturedLength()), lines[i]);
    }
    QVERIFY(!given.trend.exportCsv(dir.filePath(QStringLiteral("no/such/folder.csv"))));
}

void tst_Trend::csvTitles_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("header");
    QTest::newRow("the name and type") << QString() << QString() << "time,D100 int16";
    QTest::newRow("with label and unit") << "Oven"
                                         << "°C"
                                         << "time,D100 int16 Oven [°C]";
    QTest::newRow("a comma quoted") << "Oven, top" << QString() << "time,\"D100 int16 Oven, top\"";
    QTest::newRow("a quote doubled") << "6\" pipe" << QString() << "time,\"D100 int16 6\"\" pipe\"";
}

void tst_Trend::csvTitles() {
    QFETCH(QString, label);
    QFETCH(QString, unit);
    QFETCH(QString, header);
    Point point = row("D100");
    point.label = label;
    point.unit = unit;
    TrendStore store(1);
    store.add(secondsAt(0), {2.5});
    const QStringList lines =
        QString::fromUtf8(trendCsv(store, {point}, {0}, secondsAt(0), secondsAt(1)))
            .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], header);
    QCOMPARE(lines[1].section(QLatin1Char(','), 1), QStringLiteral("2.5"));
    // The row's decimals, as the log writes them.
    point.decimals = 2;
    QCOMPARE(QString::fromUtf8(trendCsv(store, {point}, {0}, secondsAt(0), secondsAt(1)))
                 .section(QStringLiteral("\r\n"), 1, 1)
                 .section(QLatin1Char(','), 1),
             QStringLiteral("2.50"));
}

void tst_Trend::pngExport() {
    GivenTrend given;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.png"));
    QVERIFY(given.trend.exportPng(path));
    const QImage image(path);
    QCOMPARE(image.size(), given.trend.plot()->size());
    // The picture is the plot's.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
             given.trend.plot()->toPixmap().toImage().convertToFormat(QImage::Format_RGB32));
    QVERIFY(!given.trend.exportPng(dir.filePath(QStringLiteral("no/such/folder.png"))));
    // Asked for by its button, a name without a suffix gets ".png".
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->selectFile(dir.filePath(QStringLiteral("picture")));
        static_cast<QDialog*>(dialog)->accept();
    });
    given.trend.findChild<QPushButton*>(QStringLiteral("exportTrendPng"))->click();
    QVERIFY(!QImage(dir.filePath(QStringLiteral("picture.png"))).isNull());
}

void tst_Trend::languages_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("monitorButton");
    QTest::newRow("Chinese") << UiLanguage::Chinese << "趋势"
                             << "趋势…";
    QTest::newRow("English") << UiLanguage::English << "Trend"
                             << "Trend…";
}

void tst_Trend::languages() {
    QFETCH(UiLanguage, language);
    QFETCH(QString, title);
    QFETCH(QString, monitorButton);
    installTranslations(*qApp, language);
    DeviceMonitor monitor;
    QCOMPARE(monitor.findChild<QPushButton*>(QStringLiteral("openTrend"))->text(), monitorButton);
    // A monitor without rows has nothing to plot.
    monitor.findChild<QPushButton*>(QStringLiteral("openTrend"))->click();
    QVERIFY(!monitor.findChild<TrendWindow*>());
    TrendWindow trend({row("D100")});
    QCOMPARE(trend.windowTitle(), title);
    // Every caption fits its button.
    trend.show();
    QStringList tooBig;
    for (auto* button : trend.findChildren<QPushButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 8;
        if (needed > button->width()) {
            tooBig << button->text();
        }
    }
    QVERIFY2(tooBig.isEmpty(), qPrintable(tooBig.join(QLatin1Char('\n'))));
    installTranslations(*qApp, UiLanguage::Chinese);
}

void tst_Trend::closedTrendKeepsItsReadings() {
    // Closed, the trend goes on taking the monitor's readings; opened again for the same rows
    // it is the same trend, with every reading.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
    DeviceMonitor monitor;
    QVERIFY(monitor.addRow(QStringLiteral("D100")));
    TrendWindow* trend = openTrend(&monitor, monitor.rows());
    QVERIFY(trend);
    monitor.showValues(imageOf(100));
    trend->close();
    monitor.showValues(imageOf(101));
    monitor.showValues(imageOf(102));
    QCOMPARE(openTrend(&monitor, monitor.rows()), trend);
    QVERIFY(trend->isVisible());
    QCOMPARE(trend->store().size(), 3);
    trend->close();
}

QTEST_MAIN(tst_Trend)
#include "tst_trend.moc"
