// SPDX-License-Identifier: MIT
#include "trend/TrendWindow.h"

#include "desktop/ByteOrderMark.h"
#include "desktop/Icons.h"
#include "desktop/MessageBox.h"
#include "desktop/WheelGuard.h"
#include "link/MessageTexts.h"
#include "readings/CsvLog.h"
#include "trend/TrendLayout.h"
#include "trend/TrendLimits.h"
#include "trend/TrendPalette.h"
#include "trend/TrendPicture.h"
#include "trend/TrendReading.h"
#include "trend/TrendTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

namespace {

// Shows the monitor's rows as lines and lanes over time, with a table that gives their values at
// one or two cursors. Readings go into the store; refresh() then moves the view if it follows,
// rescales the value axes, updates the cursor texts and queues a replot. A change of the time
// range by drag, wheel, key or code runs the same rescaling through the axis's rangeChanged
// signal. Rows are known by their index throughout: the graphs, dots, limits, axis choices, table
// lines and store series must keep the same order.
enum Column { kRow, kAxis, kAtCursor, kDelta };

// The span of time a new trend shows, in seconds.
constexpr double kFirstSpan = 60;
// Further back, and more seconds a pixel, than any view.
constexpr double kEver = 1e15;

// Plot keys and store times are seconds since the epoch with the milliseconds as the fraction:
// 1500 ms becomes 1.5.
double secondsOf(const QDateTime& at) {
    return double(at.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// Makes a new store with one series a row and hands it to the constructor below.
TrendWindow::TrendWindow(const QList<MonitorRow>& rows, QWidget* parent)
    : TrendWindow(rows, QSharedPointer<TrendStore>::create(static_cast<int>(rows.size())), parent) {
}

// The store may already hold readings, which the end of the constructor then shows. Its series are
// taken by row index, so it must match `rows` in number and order. The rows are copied: later
// changes of colour, axis or visibility alter this copy, and lookChanged tells others of them.
TrendWindow::TrendWindow(const QList<MonitorRow>& rows, QSharedPointer<TrendStore> store,
                         QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_rows(rows)
    , m_storeHeld(std::move(store))
    , m_store(*m_storeHeld) {
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(tr("趋势"));
    setWindowIcon(programIcon());

    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(QStringLiteral("trendPlot"));
    m_plot->setFocusPolicy(Qt::StrongFocus);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Only the time axis is moved by hand. rescaleValueAxes sets the value axes, so a vertical
    // drag or zoom would be undone at the next reading.
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("HH:mm:ss"));
    m_plot->xAxis->setTicker(ticker);
    prepareTrendLegend(m_plot->legend);
    m_plot->setNoAntialiasingOnDrag(true);
    m_axes = std::make_unique<TrendAxes>(m_plot->axisRect());
    m_axes->axis(0);
    m_plot->yAxis2->grid()->setVisible(false);
    // The rects' sides line up (TrendLayout), and so do their times.
    auto* margins = new QCPMarginGroup(m_plot);
    m_plot->axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    m_cursors.addRect(m_plot->axisRect());
    // Lines one pixel wide, which QCustomPlot draws with a cosmetic pen, and each run of
    // readings between two gaps as one polyline: segment by segment (its hint
    // phFastPolylines) a repaint of many readings takes some 1.7 times as long (trend_bench).
    bool anyValue = false;
    // Each turn adds one entry to every per-row list, so that a row's index serves for all of
    // them. m_lanes is keyed by the index instead, because only bit rows have a lane.
    for (int i = 0; i < m_rows.size(); ++i) {
        const MonitorRow& row = m_rows[i];
        m_axisChoices << TrendAxisChoice::Automatic;
        QCPGraph* graph = nullptr;
        QCPAxis* keyAxis = m_plot->xAxis;
        QCPAxis* valueAxis = m_plot->yAxis;
        if (row.isBit()) {
            const TrendLane lane = addTrendLane(m_plot, m_plot->plotLayout()->rowCount(), row,
                                                trendRowTitle(row), rowPen(i), margins);
            m_lanes.insert(i, lane);
            m_cursors.addRect(lane.rect);
            graph = lane.graph;
            keyAxis = graph->keyAxis();
            valueAxis = graph->valueAxis();
        } else {
            anyValue = true;
            graph = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
            graph->setPen(rowPen(i));
        }
        m_limits << addTrendLimits(m_plot, m_plot->axisRect(), row, rowPen(i).color());
        // The graph shares the store's container rather than copying it, so new readings reach it
        // without another setData.
        graph->setData(m_store.series(i));
        graph->setName(trendRowTitle(m_rows[i]));
        graph->setAdaptiveSampling(true);
        m_graphs << graph;
        // A reading with a gap on either side, which no line reaches, as a dot of its own.
        auto* lone = new QCPCurve(keyAxis, valueAxis);
        lone->setData(m_store.loneReadings(i));
        lone->setLineStyle(QCPCurve::lsNone);
        lone->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colourOf(i), 3));
        // QCustomPlot adds each new plottable to the legend; without this a row would have a
        // second entry for its dots.
        lone->removeFromLegend();
        m_lone << lone;
    }
    layOutTrend(m_plot, m_lanes.values(), anyValue);
    connect(m_plot, &QCustomPlot::beforeReplot, this,
            [this, anyValue] { fitTrendLanes(m_plot, m_lanes.values(), anyValue); });
    // The plot's width decides the buckets too: it is known once laid out, before each
    // drawing (on the screen, or as a picture of another size).
    connect(m_plot, &QCustomPlot::afterLayout, this, &TrendWindow::plotSeriesForView);
    const double now = secondsOf(QDateTime::currentDateTime());
    m_plot->xAxis->setRange(now - kFirstSpan, now);

    m_pause = new QPushButton(tr("暂停"), this);
    m_pause->setObjectName(QStringLiteral("pauseTrend"));
    m_pause->setCheckable(true);
    m_follow = new QPushButton(tr("跟随"), this);
    m_follow->setObjectName(QStringLiteral("followTrend"));
    m_follow->setCheckable(true);
    // Checked before the signal is connected: setFollowing could otherwise reach refresh(), which
    // needs the table and the cursor label made further down.
    m_follow->setChecked(true);
    auto* all = new QPushButton(tr("全部"), this);
    all->setObjectName(QStringLiteral("showAllTrend"));
    m_second = new QPushButton(tr("第二光标"), this);
    m_second->setObjectName(QStringLiteral("secondCursor"));
    m_second->setCheckable(true);
    m_second->setToolTip(tr("Shift+单击图中一处也可放下第二光标"));
    auto* png = new QPushButton(tr("导出图片…"), this);
    png->setObjectName(QStringLiteral("exportTrendPng"));
    auto* csv = new QPushButton(tr("导出数据…"), this);
    csv->setObjectName(QStringLiteral("exportTrendCsv"));
    for (QPushButton* button : {m_pause, m_follow, all, m_second, png, csv}) {
        // The keys are the plot's.
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_cursorTime = new QLabel(this);
    m_cursorTime->setObjectName(QStringLiteral("cursorTime"));

    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("trendRows"));
    m_table->setHorizontalHeaderLabels(
        {tr("软元件"), tr("轴"), tr("光标处的值"), tr("与第二光标之差")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setMaximumHeight(150);
    buildRowTable();
    m_table->resizeColumnToContents(kRow);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_pause);
    controls->addWidget(m_follow);
    controls->addWidget(all);
    controls->addWidget(m_second);
    controls->addWidget(m_cursorTime, 1);
    controls->addWidget(png);
    controls->addWidget(csv);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_table);
    // Taller by its lanes, so that the values keep their room, within the screen.
    int height = 520 + int(m_lanes.size()) *
                           (m_lanes.isEmpty() ? 0 : m_lanes.first().rect->minimumSize().height());
    if (const QScreen* shown = screen()) {
        height = std::min(height, shown->availableGeometry().height() * 9 / 10);
    }
    // With three lanes at least 40 pixels high the window asks for 520 + 120 = 640; where 600 are
    // available, nine tenths leave 540. The floor of 520 holds even on a screen whose nine tenths
    // are less.
    resize(720, std::max(520, height));

    connect(m_pause, &QPushButton::toggled, this, &TrendWindow::setPaused);
    connect(m_follow, &QPushButton::toggled, this, &TrendWindow::setFollowing);
    connect(all, &QPushButton::clicked, this, &TrendWindow::showAll);
    connect(m_second, &QPushButton::toggled, this, [this](bool on) {
        if (!on) {
            setSecondCursorTime(std::nullopt);
        } else if (!m_cursors.second()) {
            // At the first cursor the differences start from zero; the middle of the view serves
            // when no cursor has been placed yet.
            setSecondCursorTime(m_cursors.cursor().value_or(m_plot->xAxis->range().center()));
        }
    });
    connect(png, &QPushButton::clicked, this, [this] { exportAsked(true); });
    connect(csv, &QPushButton::clicked, this, [this] { exportAsked(false); });
    // A drag or a turn of the wheel moves the view away from the newest reading.
    // Shift+click puts the second cursor down instead.
    connect(m_plot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        if (event->modifiers() & Qt::ShiftModifier) {
            setSecondCursorTime(m_plot->xAxis->pixelToCoord(event->position().x()));
            m_plot->replot(QCustomPlot::rpQueuedReplot);
            return;
        }
        // A plain press ends following even if no drag comes of it; the Shift branch has returned
        // before this and leaves following as it was.
        setFollowing(false);
    });
    connect(m_plot, &QCustomPlot::mouseWheel, this, [this] { setFollowing(false); });
    // This is why showTimes and showAll set only the range: the value axes and the series for the
    // view follow from the signal.
    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { rescaleValueAxes(); });
    connect(m_plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        setCursorTime(m_plot->xAxis->pixelToCoord(event->position().x()));
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    });
    // Applies the looks kept in the rows. It has to come after buildRowTable, since both calls use
    // the table's items and boxes. The kept settings already agree with what is set here, so no
    // lookChanged goes out while the window is being made.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].trend.rightAxis) {
            setRowOnRightAxis(i, true);
        }
        if (m_rows[i].trend.hidden) {
            setRowShown(i, false);
        }
    }
    // A double-click on a row's name chooses its colour.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kRow) {
            askRowColour(row);
        }
    });
    m_plot->setFocus();
    if (m_store.size() > 0) {
        refresh();
    }
}

QColor TrendWindow::colourOf(int row) const {
    return rowPen(row).color();
}

void TrendWindow::askRowColour(int row) {
    const QColor colour = QColorDialog::getColor(colourOf(row), this,
                                                 tr("%1 的颜色").arg(trendRowTitle(m_rows[row])));
    // A cancelled dialog gives an invalid colour. It must stop here, because setRowColour takes an
    // invalid colour as the wish to drop the row's own.
    if (colour.isValid()) {
        setRowColour(row, colour);
    }
}

// Puts nothing into the store, unlike addReadings: it only brings the view up to date with what
// the store already holds.
void TrendWindow::showNewReadings() {
    refresh();
}

QColor TrendWindow::rowColour(int row) {
    return trendColour(row);
}

// An empty colour name makes an invalid QColor, which stands for a row without a colour of its
// own.
QPen TrendWindow::rowPen(int row) const {
    return trendPen(row, QColor(m_rows[row].trend.colour));
}

// An invalid colour is kept as an empty name. Setting the colour the row already has ends early,
// with no redraw and no signal.
void TrendWindow::setRowColour(int row, const QColor& colour) {
    const QString name = colour.isValid() ? colour.name() : QString();
    if (m_rows[row].trend.colour == name) {
        return;
    }
    // Stored before rowPen is called, as rowPen reads the colour from the row.
    m_rows[row].trend.colour = name;
    const QPen pen = rowPen(row);
    m_graphs[row]->setPen(pen);
    QCPScatterStyle dot = m_lone[row]->scatterStyle();
    dot.setPen(pen.color());
    dot.setBrush(pen.color());
    m_lone[row]->setScatterStyle(dot);
    for (QCPItemStraightLine* line : std::as_const(m_limits[row])) {
        line->setPen(QPen(pen.color(), 1, Qt::DashLine));
    }
    if (const auto lane = m_lanes.find(row); lane != m_lanes.end()) {
        lane->name->setColor(pen.color());
    }
    // This raises itemChanged too, so setRowShown runs with the unchanged check state; it finds
    // the row already as asked and emits nothing.
    m_table->item(row, kRow)->setForeground(pen.color());
    // Needed for the axis label, which takes the row's colour when the axis carries that row
    // alone.
    rescaleValueAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    emit lookChanged(row);
}

// Null for a row that is not a bit. The pointer leads into m_lanes, so it is good only while that
// entry stays.
const TrendLane* TrendWindow::lane(int row) const {
    const auto found = m_lanes.find(row);
    return found == m_lanes.end() ? nullptr : &*found;
}

// The answer can change with new readings, since placeRowsOnAxes may move an automatic row to the
// other axis.
QCPAxis* TrendWindow::rowAxis(int row) const {
    return m_graphs[row]->valueAxis();
}

QString TrendWindow::noReadingText() {
    return tr("无读数");
}

void TrendWindow::buildRowTable() {
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* name = new QTableWidgetItem(trendRowTitle(m_rows[i]));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Checked);
        name->setForeground(colourOf(i));
        m_table->setItem(i, kRow, name);
        m_table->setItem(i, kAtCursor, new QTableWidgetItem);
        m_table->setItem(i, kDelta, new QTableWidgetItem);
        if (m_rows[i].isBit()) {
            // A bit has its lane.
            m_table->setItem(i, kAxis, new QTableWidgetItem(tr("通道")));
            continue;
        }
        auto* axis = new QComboBox(m_table);
        // setRowAxis finds the box again by this name, so both places must build it alike.
        axis->setObjectName(QStringLiteral("axis%1").arg(i));
        refuseWheel(axis);
        // Each entry carries its choice as data, so the order or wording of the entries can change
        // without touching setRowAxis.
        axis->addItem(tr("自动"), int(TrendAxisChoice::Automatic));
        axis->addItem(tr("左"), int(TrendAxisChoice::Left));
        axis->addItem(tr("右"), int(TrendAxisChoice::Right));
        // Connected after the entries are added, because the first entry put into an empty box
        // becomes current and would be taken for a choice of the user's.
        connect(axis, &QComboBox::currentIndexChanged, this, [this, i, axis](int index) {
            setRowAxis(i, TrendAxisChoice(axis->itemData(index).toInt()));
        });
        m_table->setCellWidget(i, kAxis, axis);
    }
    // Connected last, so that filling the table does not count as the user's checking. The column
    // test matters as well: showCursorTexts sets texts in other columns at each refresh, and these
    // raise the same signal.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kRow) {
            setRowShown(item->row(), item->checkState() == Qt::Checked);
        }
    });
}

void TrendWindow::addReadings(const QDateTime& at, const MemoryImage& image) {
    // One place a row, in the order of the store's series. A row without a reading still takes its
    // place, as an empty optional; leaving it out would shift the values of the rows after it.
    std::vector<std::optional<double>> values;
    for (const MonitorRow& row : std::as_const(m_rows)) {
        values.push_back(trendValue(row, image));
    }
    m_store.add(secondsOf(at), values);
    refresh();
}

void TrendWindow::breakLine(const QDateTime& at) {
    m_store.breakLine(secondsOf(at));
    refresh();
}

void TrendWindow::refresh() {
    // A pause stops only the display. addReadings and breakLine have changed the store before they
    // call this, so nothing is lost and the next refresh shows it.
    if (m_pause->isChecked()) {
        return;
    }
    // The view keeps its width and ends at the newest reading: with 100 to 160 in view and a
    // reading at 165 it becomes 105 to 165. The first series speaks for all, as every row has the
    // same times.
    if (m_follow->isChecked() && m_store.size() > 0) {
        const double newest = (m_store.series(0)->constEnd() - 1)->key;
        const double span = m_plot->xAxis->range().size();
        m_plot->xAxis->setRange(newest - span, newest);
    }
    // Called even though a moved range has done it already: without following the range stays, yet
    // a new reading may lie outside the value axes.
    rescaleValueAxes();
    showCursorTexts();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::plotSeriesForView() {
    const QCPRange view = m_plot->xAxis->range();
    // Seconds a pixel, which the store uses to choose between readings and buckets: a day across
    // 720 pixels is 86400 / 720 = 120. The width counts as at least 1, so a plot not yet laid out
    // does not divide by zero.
    const double perPixel = view.size() / std::max(1, m_plot->axisRect()->width());
    for (int i = 0; i < m_rows.size(); ++i) {
        const QSharedPointer<TrendSeries> series = m_store.seriesFor(i, view.lower, perPixel);
        QCPGraph* graph = m_graphs[i];
        // Compares the containers themselves, not what is in them. When the graph already holds
        // this one, readings added to it are there too and nothing has to be set.
        if (graph->data() != series) {
            const bool everyReading = series == m_store.series(i);
            graph->setData(series);
            // The buckets are sampled already: QCustomPlot's own sampling would take a
            // bucket's gap for a reading when the pixel holds readings too.
            graph->setAdaptiveSampling(everyReading);
            // A bucket a pixel or less draws as a column of pixels anyway; unblended, the
            // whole day repaints in two thirds of the time (trend_bench).
            graph->setAntialiased(everyReading);
        }
        const auto lane = m_lanes.constFind(i);
        if (lane == m_lanes.constEnd() || !lane->alarm) {
            continue;
        }
        // The band follows the readings drawn; made again only when they have changed (their
        // number alone may come back after the oldest were dropped).
        const AlarmSource from{series.data(), series->size(),
                               series->isEmpty() ? 0.0 : (series->constEnd() - 1)->key,
                               series->isEmpty() ? 0.0 : series->constBegin()->key};
        if (!m_alarmFrom.contains(i) || m_alarmFrom.value(i) != from) {
            lane->alarm->setData(trendAlarmBand(*series, m_rows[i].alarm));
            m_alarmFrom.insert(i, from);
        }
    }
}

// Gives each value row its axis: the chosen one, or for automatic rows the one trendAxesBySize
// finds from the ranges of all automatic rows together. `automatic` and `ranges` grow in step, so
// a row's place in the first is its place in the result. If row 0 is a bit, row 2 is set to the
// left and rows 1 and 3 are automatic, `automatic` is {1, 3} and row 3 reads bySize[1].
void TrendWindow::placeRowsOnAxes() {
    QList<int> automatic;
    QList<std::optional<std::pair<double, double>>> ranges;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].isBit() || m_axisChoices[i] != TrendAxisChoice::Automatic) {
            continue;
        }
        automatic << i;
        // Every reading held, in the widest buckets (each keeps its lowest and highest): a
        // row stays on its axis as the view moves or the row passes through zero.
        bool found = false;
        const QCPRange own = m_store.seriesFor(i, -kEver, kEver)->valueRange(found, QCP::sdBoth);
        // A hidden row, or one without values, has no range to weigh but still adds an entry;
        // skipping it would give the later rows the wrong results.
        ranges << (found && m_graphs[i]->visible() ? std::optional(std::pair(own.lower, own.upper))
                                                   : std::nullopt);
    }
    const QList<int> bySize = trendAxesBySize(ranges);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].isBit()) {
            continue;
        }
        // Axis 0 is the left one and 1 the right. The 1 is provisional for an automatic row, whose
        // index is replaced just below.
        int index = m_axisChoices[i] == TrendAxisChoice::Left ? 0 : 1;
        if (m_axisChoices[i] == TrendAxisChoice::Automatic) {
            index = bySize[automatic.indexOf(i)];
        }
        moveRowToAxis(i, m_axes->axis(index));
    }
}

// The line and its dots change axis together, or the dots would be drawn to another scale than the
// line. The limits are placed even when the axis stays, because the row's visibility may have
// changed since the last call.
void TrendWindow::moveRowToAxis(int row, QCPAxis* axis) {
    if (m_graphs[row]->valueAxis() != axis) {
        m_graphs[row]->setValueAxis(axis);
        m_lone[row]->setValueAxis(axis);
    }
    placeTrendLimits(m_limits[row], m_rows[row], axis, m_graphs[row]->visible());
}

// The order matters: the series for the view come first, so that the ranges are measured on what
// will be drawn, then the rows go to their axes, and only then is each axis scaled to the rows it
// carries. Hidden rows count neither for the range nor for the label.
void TrendWindow::rescaleValueAxes() {
    plotSeriesForView();
    placeRowsOnAxes();
    for (QCPAxis* axis : m_axes->made()) {
        QCPRange range;
        bool any = false;
        QStringList names;
        QColor colour = Qt::black;
        // The first call sets the range and later ones widen it: 2 to 5 and then a limit at 8 give
        // 2 to 8. Without `any`, the range's starting value would be counted as if it were a
        // reading.
        const auto take = [&](double lower, double upper) {
            range = any ? QCPRange(std::min(range.lower, lower), std::max(range.upper, upper))
                        : QCPRange(lower, upper);
            any = true;
        };
        for (int i = 0; i < m_rows.size(); ++i) {
            QCPGraph* graph = m_graphs[i];
            if (m_rows[i].isBit() || graph->valueAxis() != axis || !graph->visible()) {
                continue;
            }
            const QString& unit = m_rows[i].unit;
            names << (unit.isEmpty() ? m_rows[i].name
                                     : QStringLiteral("%1 [%2]").arg(m_rows[i].name, unit));
            // The first name sets its row's colour and a second turns the label black, as one
            // colour cannot stand for several rows.
            colour = names.size() == 1 ? rowPen(i).color() : QColor(Qt::black);
            bool found = false;
            // Only the readings between the ends of the time axis count, so zooming in on a quiet
            // stretch spreads it over the full height. `found` stays false when there is no value
            // there.
            const QCPRange own = graph->getValueRange(found, QCP::sdBoth, m_plot->xAxis->range());
            if (found) {
                take(own.lower, own.upper);
            }
            // Its limits are in view as well as its readings.
            for (const double limit : trendLimits(m_rows[i])) {
                take(limit, limit);
            }
        }
        // The left axis stays, for the grid, where there are values; the others show while
        // they carry a row.
        axis->setVisible((axis == m_plot->yAxis && m_plot->xAxis->visible()) || !names.isEmpty());
        // An axis names its rows, in the row's colour when it has one.
        axis->setLabel(names.join(QStringLiteral(", ")));
        axis->setLabelColor(colour);
        // With neither a value nor a limit to go by, the axis keeps the range it had.
        if (!any) {
            continue;
        }
        // A margin, so that a line at the edge of its range shows; a flat line gets one too.
        const double margin =
            range.size() > 0 ? range.size() * 0.05 : std::max(1.0, std::abs(range.lower) * 0.05);
        axis->setRange(range.lower - margin, range.upper + margin);
    }
}

// Hides or shows all that belongs to the row: line, dots, lane name and alarm band here, its
// limits through rescaleValueAxes. The readings stay in the store, and a hidden row keeps its
// legend entry, in grey.
void TrendWindow::setRowShown(int row, bool shown) {
    QCPGraph* graph = m_graphs[row];
    graph->setVisible(shown);
    m_lone[row]->setVisible(shown);
    if (const auto lane = m_lanes.constFind(row); lane != m_lanes.constEnd()) {
        lane->name->setVisible(shown);
        if (lane->alarm) {
            lane->alarm->setVisible(shown);
        }
    }
    if (QCPPlottableLegendItem* entry = m_plot->legend->itemWithPlottable(graph)) {
        entry->setTextColor(shown ? Qt::black : Qt::gray);
    }
    QTableWidgetItem* item = m_table->item(row, kRow);
    // Changing the check raises itemChanged, which calls this method again with the same value.
    // The test ends that at the second level.
    if ((item->checkState() == Qt::Checked) != shown) {
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    rescaleValueAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    // `hidden` and `shown` are opposites, so equal values mean that the row still keeps the old
    // state. After a nested call it is up to date already, and lookChanged goes out once.
    if (m_rows[row].trend.hidden == shown) {
        m_rows[row].trend.hidden = !shown;
        emit lookChanged(row);
    }
}

// False fixes the row to the left axis; it does not give it back to the automatic choice.
void TrendWindow::setRowOnRightAxis(int row, bool right) {
    setRowAxis(row, right ? TrendAxisChoice::Right : TrendAxisChoice::Left);
}

void TrendWindow::setRowAxis(int row, TrendAxisChoice choice) {
    // A bit row has no axis box in the table, so the lookup below would find none.
    if (m_rows[row].isBit()) {
        return;
    }
    m_axisChoices[row] = choice;
    auto* axis = m_table->findChild<QComboBox*>(QStringLiteral("axis%1").arg(row));
    const int index = axis->findData(int(choice));
    // Setting the index calls this method again through the box's signal; by then the indexes
    // agree, so it goes no deeper.
    if (axis->currentIndex() != index) {
        axis->setCurrentIndex(index);
    }
    rescaleValueAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    // The list keeps the right axis; the left one and the axis of its size read back as
    // the axis of its size.
    const bool right = choice == TrendAxisChoice::Right;
    if (m_rows[row].trend.rightAxis != right) {
        m_rows[row].trend.rightAxis = right;
        emit lookChanged(row);
    }
}

// Serves both the button and callers in code. setChecked comes back here through toggled, with the
// states equal. Ending the pause refreshes, as the calls of refresh() made meanwhile did nothing.
void TrendWindow::setPaused(bool paused) {
    if (m_pause->isChecked() != paused) {
        m_pause->setChecked(paused);
    }
    if (!paused) {
        refresh();
    }
}

// Switching following on during a pause moves the view only once the pause ends, since refresh()
// returns early until then. Switching it off leaves the view where it is.
void TrendWindow::setFollowing(bool following) {
    if (m_follow->isChecked() != following) {
        m_follow->setChecked(following);
    }
    if (following) {
        refresh();
    }
}

void TrendWindow::showTimes(double from, double to) {
    // Off first, or the next reading would pull the view back to the newest time.
    setFollowing(false);
    m_plot->xAxis->setRange(from, to);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

// Following is left as it was. If it is on, the next refresh keeps the span set here and slides it
// along with the newest reading.
void TrendWindow::showAll() {
    if (m_store.size() == 0) {
        return;
    }
    const double first = m_store.series(0)->constBegin()->key;
    const double last = (m_store.series(0)->constEnd() - 1)->key;
    // A single reading spans no time, and an axis cannot show an empty range: one at 1000 is shown
    // from 1000 to 1060.
    m_plot->xAxis->setRange(first, last > first ? last : first + kFirstSpan);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

// Does not redraw the plot: the mouse handler queues the replot itself. setSecondCursorTime does
// its own.
void TrendWindow::setCursorTime(double seconds) {
    m_cursors.setCursor(seconds);
    showCursorTexts();
}

// No value takes the second cursor away. The button is brought into line with its signals blocked,
// so that a Shift+click does not run the button's handler as well.
void TrendWindow::setSecondCursorTime(std::optional<double> seconds) {
    m_cursors.setSecond(seconds);
    if (m_second->isChecked() != seconds.has_value()) {
        const QSignalBlocker quiet(m_second);
        m_second->setChecked(seconds.has_value());
    }
    showCursorTexts();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

// Also called by refresh(), because a new reading can change what a row shows at a cursor that has
// not moved. The time between the cursors is the first minus the second, so it is negative while
// the first is the earlier.
void TrendWindow::showCursorTexts() {
    const auto cursor = m_cursors.cursor();
    const auto second = m_cursors.second();
    QStringList times;
    if (cursor) {
        times << trendTime(*cursor);
    }
    if (second) {
        times << tr("第二光标 %1").arg(trendTime(*second));
    }
    if (cursor && second) {
        times << QStringLiteral("Δt %1").arg(trendSpanText(*cursor - *second));
    }
    m_cursorTime->setText(times.join(QStringLiteral("  ")));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_table->item(i, kAtCursor)->setText(cursorText(i));
        m_table->item(i, kDelta)->setText(deltaText(i));
    }
}

// Empty text means that no cursor is set; the text for no reading means that there is one, but the
// row has no value at that time.
QString TrendWindow::cursorText(int row) const {
    const auto cursor = m_cursors.cursor();
    if (!cursor) {
        return QString();
    }
    const auto value = m_store.valueAt(row, *cursor);
    return value ? trendValueText(m_rows[row], *value) : noReadingText();
}

// Needs both cursors, and a value at each. The value at the second cursor is the reference the
// other is compared with.
QString TrendWindow::deltaText(int row) const {
    const auto cursor = m_cursors.cursor();
    const auto second = m_cursors.second();
    if (!cursor || !second) {
        return QString();
    }
    const auto value = m_store.valueAt(row, *cursor);
    const auto reference = m_store.valueAt(row, *second);
    return value && reference ? trendDeltaText(m_rows[row], *value, *reference) : noReadingText();
}

QString TrendWindow::pictureTitle(const QDateTime& made) const {
    const QCPRange view = m_plot->xAxis->range();
    return trendPictureTitle(view.lower, view.upper, made);
}

// Reads the store rather than the graphs, so each reading in view is written even while the plot
// draws buckets. `titles` holds the hidden rows too, because trendCsv looks up titles by the same
// index as the series: with row 1 hidden, `shown` is {0, 2}.
QByteArray TrendWindow::shownCsv() const {
    QList<int> shown;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_graphs[i]->visible()) {
            shown << i;
        }
    }
    const QList<Point> titles(m_rows.begin(), m_rows.end());
    const QCPRange view = m_plot->xAxis->range();
    return trendCsv(m_store, titles, shown, view.lower, view.upper);
}

bool TrendWindow::exportCsv(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray data =
        (csvByteOrderMark() ? QByteArray(kUtf8ByteOrderMark) : QByteArray()) + shownCsv();
    // write() may only fill the file's buffer, so a full disk can show up no earlier than in
    // flush(); both have to succeed.
    return file.write(data) == data.size() && file.flush();
}

bool TrendWindow::exportPng(const QString& path) {
    return saveTrendPicture(m_plot, m_cursors, pictureTitle(QDateTime::currentDateTime()), path);
}

void TrendWindow::exportAsked(bool png) {
    QString path =
        png ? QFileDialog::getSaveFileName(this, tr("导出图片"), QStringLiteral("trend.png"),
                                           QStringLiteral("PNG (*.png)"))
            : askCsvFile(this, tr("导出数据"), QStringLiteral("trend.csv"));
    if (path.isEmpty()) {
        return;
    }
    // A name without a suffix would be a picture no viewer opens by its name.
    if (png && QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1String(".png");
    }
    if (!(png ? exportPng(path) : exportCsv(path))) {
        showCriticalMessage(shownText(kMsgTitle), tr("无法写入 %1").arg(path).toStdString());
    }
}

// Keys arrive here because the plot has the focus and passes on those it does not use, while the
// buttons take no focus. Left and Right pan by a tenth of the view, and like the zoom keys they
// end following through showTimes.
void TrendWindow::keyPressEvent(QKeyEvent* event) {
    const QCPRange view = m_plot->xAxis->range();
    const double step = view.size() / 10;
    switch (event->key()) {
    case Qt::Key_Left:
        showTimes(view.lower - step, view.upper - step);
        break;
    case Qt::Key_Right:
        showTimes(view.lower + step, view.upper + step);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Zooming in keeps four fifths of the view and zooming out takes five quarters, so one
        // undoes the other: 0 to 100 becomes 10 to 90, and from there 0 to 100 again. Equal counts
        // as plus because many keyboards have both on one key.
        showTimes(view.center() - view.size() * 0.4, view.center() + view.size() * 0.4);
        break;
    case Qt::Key_Minus:
        showTimes(view.center() - view.size() * 0.625, view.center() + view.size() * 0.625);
        break;
    case Qt::Key_Home:
        showAll();
        break;
    case Qt::Key_Space:
        setPaused(!m_pause->isChecked());
        break;
    case Qt::Key_F:
        setFollowing(true);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
