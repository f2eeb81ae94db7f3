// SPDX-License-Identifier: MIT
#include "trend/TrendWindow.h"

#include "desktop/ByteOrderMark.h"
#include "desktop/Icons.h"
#include "desktop/MessageBox.h"
#include "desktop/WheelGuard.h"
#include "link/MessageTexts.h"
#include "readings/CsvLog.h"
#include "trend/TrendReading.h"
#include "trend/TrendTexts.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

namespace {

enum Column { kRow, kAxis, kAtCursor };

// The span of time a new trend shows, in seconds.
constexpr double kFirstSpan = 60;

double secondsOf(const QDateTime& at) {
    return double(at.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

TrendWindow::TrendWindow(const QList<MonitorRow>& rows, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_rows(rows)
    , m_store(static_cast<int>(rows.size())) {
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(tr("趋势"));
    setWindowIcon(programIcon());

    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(QStringLiteral("trendPlot"));
    m_plot->setFocusPolicy(Qt::StrongFocus);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("HH:mm:ss"));
    m_plot->xAxis->setTicker(ticker);
    m_plot->legend->setVisible(true);
    // Four entries a line, so that 32 rows leave the plot in view.
    m_plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    m_plot->legend->setWrap(4);
    m_plot->legend->setBrush(QColor(255, 255, 255, 200));
    m_plot->setNoAntialiasingOnDrag(true);
    // Lines one pixel wide, which QCustomPlot draws with a cosmetic pen, and each run of
    // readings between two gaps as one polyline: segment by segment (its hint
    // phFastPolylines) a repaint of many readings takes some 1.7 times as long (trend_bench).
    for (int i = 0; i < m_rows.size(); ++i) {
        QCPGraph* graph = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
        graph->setData(m_store.series(i));
        graph->setName(trendRowTitle(m_rows[i]));
        graph->setPen(QPen(rowColour(i), 1));
        graph->setAdaptiveSampling(true);
        // A reading with a gap on either side, which no line reaches, as a dot of its own.
        auto* lone = new QCPCurve(m_plot->xAxis, m_plot->yAxis);
        lone->setData(m_store.loneReadings(i));
        lone->setLineStyle(QCPCurve::lsNone);
        lone->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, rowColour(i), 3));
        lone->removeFromLegend();
        m_lone << lone;
    }
    // The plot's width decides the buckets too: it is known once laid out, before each
    // drawing (on the screen, or as a picture of another size).
    connect(m_plot, &QCustomPlot::afterLayout, this, &TrendWindow::plotSeriesForView);
    m_cursor = new QCPItemStraightLine(m_plot);
    m_cursor->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    m_cursor->setVisible(false);
    const double now = secondsOf(QDateTime::currentDateTime());
    m_plot->xAxis->setRange(now - kFirstSpan, now);

    m_pause = new QPushButton(tr("暂停"), this);
    m_pause->setObjectName(QStringLiteral("pauseTrend"));
    m_pause->setCheckable(true);
    m_follow = new QPushButton(tr("跟随"), this);
    m_follow->setObjectName(QStringLiteral("followTrend"));
    m_follow->setCheckable(true);
    m_follow->setChecked(true);
    auto* all = new QPushButton(tr("全部"), this);
    all->setObjectName(QStringLiteral("showAllTrend"));
    auto* png = new QPushButton(tr("导出图片…"), this);
    png->setObjectName(QStringLiteral("exportTrendPng"));
    auto* csv = new QPushButton(tr("导出数据…"), this);
    csv->setObjectName(QStringLiteral("exportTrendCsv"));
    for (QPushButton* button : {m_pause, m_follow, all, png, csv}) {
        // The keys are the plot's.
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_cursorTime = new QLabel(this);
    m_cursorTime->setObjectName(QStringLiteral("cursorTime"));

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("trendRows"));
    m_table->setHorizontalHeaderLabels({tr("软元件"), tr("轴"), tr("光标处的值")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setMaximumHeight(150);
    buildRowTable();

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_pause);
    controls->addWidget(m_follow);
    controls->addWidget(all);
    controls->addWidget(m_cursorTime, 1);
    controls->addWidget(png);
    controls->addWidget(csv);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_table);
    resize(720, 520);

    connect(m_pause, &QPushButton::toggled, this, &TrendWindow::setPaused);
    connect(m_follow, &QPushButton::toggled, this, &TrendWindow::setFollowing);
    connect(all, &QPushButton::clicked, this, &TrendWindow::showAll);
    connect(png, &QPushButton::clicked, this, [this] { exportAsked(true); });
    connect(csv, &QPushButton::clicked, this, [this] { exportAsked(false); });
    // A drag or a turn of the wheel moves the view away from the newest reading.
    connect(m_plot, &QCustomPlot::mousePress, this, [this] { setFollowing(false); });
    connect(m_plot, &QCustomPlot::mouseWheel, this, [this] { setFollowing(false); });
    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { rescaleValueAxes(); });
    connect(m_plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        setCursorTime(m_plot->xAxis->pixelToCoord(event->position().x()));
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    });
    m_plot->setFocus();
}

QColor TrendWindow::rowColour(int row) {
    static const QColor kColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                      QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                      QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                      QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf),
                                      QColor(0xbc, 0xbd, 0x22), QColor(0x7f, 0x7f, 0x7f)};
    constexpr int kCount = int(std::size(kColours));
    if (row < kCount) {
        return kColours[row];
    }
    // Beyond the fixed ones, hues a golden angle apart stay apart.
    return QColor::fromHsv((row * 137) % 360, 200, 190);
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
        name->setForeground(rowColour(i));
        m_table->setItem(i, kRow, name);
        auto* axis = new QComboBox(m_table);
        axis->setObjectName(QStringLiteral("axis%1").arg(i));
        refuseWheel(axis);
        axis->addItems({tr("左"), tr("右")});
        connect(axis, &QComboBox::currentIndexChanged, this,
                [this, i](int index) { setRowOnRightAxis(i, index == 1); });
        m_table->setCellWidget(i, kAxis, axis);
        m_table->setItem(i, kAtCursor, new QTableWidgetItem);
    }
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kRow) {
            setRowShown(item->row(), item->checkState() == Qt::Checked);
        }
    });
}

void TrendWindow::addReadings(const QDateTime& at, const MemoryImage& image) {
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
    if (m_pause->isChecked()) {
        return;
    }
    if (m_follow->isChecked() && m_store.size() > 0) {
        const double newest = (m_store.series(0)->constEnd() - 1)->key;
        const double span = m_plot->xAxis->range().size();
        m_plot->xAxis->setRange(newest - span, newest);
    }
    rescaleValueAxes();
    if (m_cursorSet) {
        setCursorTime(m_cursorAt);
    }
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::plotSeriesForView() {
    const QCPRange view = m_plot->xAxis->range();
    const double perPixel = view.size() / std::max(1, m_plot->axisRect()->width());
    for (int i = 0; i < m_plot->graphCount(); ++i) {
        const QSharedPointer<TrendSeries> series = m_store.seriesFor(i, view.lower, perPixel);
        QCPGraph* graph = m_plot->graph(i);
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
    }
}

void TrendWindow::rescaleValueAxes() {
    plotSeriesForView();
    for (QCPAxis* axis : {m_plot->yAxis, m_plot->yAxis2}) {
        QCPRange range;
        bool any = false;
        for (int i = 0; i < m_plot->graphCount(); ++i) {
            QCPGraph* graph = m_plot->graph(i);
            if (graph->valueAxis() != axis || !graph->visible()) {
                continue;
            }
            bool found = false;
            const QCPRange own = graph->getValueRange(found, QCP::sdBoth, m_plot->xAxis->range());
            if (found) {
                range = any ? QCPRange(std::min(range.lower, own.lower),
                                       std::max(range.upper, own.upper))
                            : own;
                any = true;
            }
        }
        if (!any) {
            continue;
        }
        // A margin, so that a line at the edge of its range shows; a flat line gets one too.
        const double margin =
            range.size() > 0 ? range.size() * 0.05 : std::max(1.0, std::abs(range.lower) * 0.05);
        axis->setRange(range.lower - margin, range.upper + margin);
    }
}

void TrendWindow::setRowShown(int row, bool shown) {
    QCPGraph* graph = m_plot->graph(row);
    graph->setVisible(shown);
    m_lone[row]->setVisible(shown);
    if (QCPPlottableLegendItem* entry = m_plot->legend->itemWithPlottable(graph)) {
        entry->setTextColor(shown ? Qt::black : Qt::gray);
    }
    QTableWidgetItem* item = m_table->item(row, kRow);
    if ((item->checkState() == Qt::Checked) != shown) {
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    rescaleValueAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::setRowOnRightAxis(int row, bool right) {
    m_plot->graph(row)->setValueAxis(right ? m_plot->yAxis2 : m_plot->yAxis);
    m_lone[row]->setValueAxis(right ? m_plot->yAxis2 : m_plot->yAxis);
    bool anyRight = false;
    for (int i = 0; i < m_plot->graphCount(); ++i) {
        anyRight = anyRight || m_plot->graph(i)->valueAxis() == m_plot->yAxis2;
    }
    m_plot->yAxis2->setVisible(anyRight);
    auto* axis = m_table->findChild<QComboBox*>(QStringLiteral("axis%1").arg(row));
    if (axis->currentIndex() != (right ? 1 : 0)) {
        axis->setCurrentIndex(right ? 1 : 0);
    }
    rescaleValueAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::setPaused(bool paused) {
    if (m_pause->isChecked() != paused) {
        m_pause->setChecked(paused);
    }
    if (!paused) {
        refresh();
    }
}

void TrendWindow::setFollowing(bool following) {
    if (m_follow->isChecked() != following) {
        m_follow->setChecked(following);
    }
    if (following) {
        refresh();
    }
}

void TrendWindow::showTimes(double from, double to) {
    setFollowing(false);
    m_plot->xAxis->setRange(from, to);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::showAll() {
    if (m_store.size() == 0) {
        return;
    }
    const double first = m_store.series(0)->constBegin()->key;
    const double last = (m_store.series(0)->constEnd() - 1)->key;
    m_plot->xAxis->setRange(first, last > first ? last : first + kFirstSpan);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void TrendWindow::setCursorTime(double seconds) {
    m_cursorAt = seconds;
    m_cursorSet = true;
    m_cursor->point1->setCoords(seconds, 0);
    m_cursor->point2->setCoords(seconds, 1);
    m_cursor->setVisible(true);
    m_cursorTime->setText(trendTime(seconds));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_table->item(i, kAtCursor)->setText(cursorText(i));
    }
}

QString TrendWindow::cursorText(int row) const {
    if (!m_cursorSet) {
        return QString();
    }
    const auto value = m_store.valueAt(row, m_cursorAt);
    return value ? trendNumber(*value) : noReadingText();
}

QByteArray TrendWindow::shownCsv() const {
    QList<int> shown;
    for (int i = 0; i < m_plot->graphCount(); ++i) {
        if (m_plot->graph(i)->visible()) {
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
    return file.write(data) == data.size() && file.flush();
}

bool TrendWindow::exportPng(const QString& path) {
    return m_plot->savePng(path);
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
