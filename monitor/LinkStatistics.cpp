// SPDX-License-Identifier: MIT
#include "monitor/LinkStatistics.h"

#include "desktop/Icons.h"
#include "recording/LineWatch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The last minute moves on with the clock, also while no exchange is made.
constexpr int kRefreshMs = 1000;

} // namespace

// Builds one column as nine texts whose order must match rowNames() entry for entry, since
// refresh() pairs them by row and LineStatus::statusText() by index.
QStringList statisticsColumn(const HealthCounts& counts) {
    const auto mean = counts.mean();
    return {QString::number(counts.good),
            QString::number(counts.timedOut),
            QString::number(counts.refused),
            QString::number(counts.corrupt),
            QString::number(counts.badAnswer),
            QString::number(counts.portFailed),
            QString::number(counts.exchanges()),
            mean ? millisecondsText(*mean) : QStringLiteral("—"),
            counts.exchanges() > 0 ? millisecondsText(counts.longest) : QStringLiteral("—")};
}

// The Qt::Window flag gives the widget a window of its own although it has a parent, which still
// owns and destroys it.
LinkStatistics::LinkStatistics(LineWatch* watch, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_watch(watch) {
    setObjectName(QStringLiteral("LinkStatistics"));
    setWindowTitle(tr("链路统计"));
    setWindowIcon(programIcon());

    const QStringList names = rowNames();
    m_table = new QTableWidget(static_cast<int>(names.size()), 2, this);
    m_table->setObjectName(QStringLiteral("statisticsTable"));
    m_table->setHorizontalHeaderLabels({tr("累计"), tr("最近一分钟")});
    m_table->setVerticalHeaderLabels(names);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every cell gets its item here, because refresh() writes through item(row, column), which is
    // null for a cell never set.
    for (int row = 0; row < names.size(); ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, cell);
        }
    }
    m_lastFailure = new QLabel(this);
    m_lastFailure->setObjectName(QStringLiteral("lastFailure"));
    m_lastFailure->setWordWrap(true);
    auto* reset = new QPushButton(tr("重置"), this);
    reset->setObjectName(QStringLiteral("resetStatistics"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_lastFailure, 1);
    controls->addWidget(reset);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(controls);
    resize(360, 360);

    // The button acts on the watch itself, whose counts LineStatus reads too, not on figures held
    // by this window.
    connect(reset, &QPushButton::clicked, m_watch, &LineWatch::reset);
    connect(m_watch, &LineWatch::changed, this, &LinkStatistics::refresh);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        // Ticks are skipped while the window is hidden; a change of the watch still refreshes it
        // then.
        if (isVisible()) {
            refresh();
        }
    });
    timer->start(kRefreshMs);
    refresh();
}

// The order is relied on elsewhere: LineStatus::statusText() takes indices 0 to 5 as the outcome
// counts. A row added here needs its value at the same place in statisticsColumn().
QStringList LinkStatistics::rowNames() {
    return {tr("成功"),     tr("超时"),     tr("拒绝（NAK）"),  tr("校验错误"),    tr("应答无效"),
            tr("端口故障"), tr("交换合计"), tr("平均（毫秒）"), tr("最长（毫秒）")};
}

QString LinkStatistics::failureName(Outcome::Kind kind) {
    switch (kind) {
    case Outcome::Kind::TimedOut:
        return tr("超时", "one failure");
    case Outcome::Kind::Refused:
        return tr("拒绝（NAK）", "one failure");
    case Outcome::Kind::Corrupt:
        return tr("校验错误", "one failure");
    // A port that would not open and one that was lost are one row in the table, so they share a
    // name here.
    case Outcome::Kind::OpenFailed:
    case Outcome::Kind::Lost:
        return tr("端口故障", "one failure");
    // Every kind not listed above lands here, so a kind added to Outcome is shown as an invalid
    // answer until it gets its own case.
    default:
        return tr("应答无效", "one failure");
    }
}

QString LinkStatistics::lastFailureText(const std::optional<LastFailure>& failure) {
    if (!failure) {
        return tr("无");
    }
    return QStringLiteral("%1 %2").arg(failure->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       failureName(failure->kind));
}

void LinkStatistics::refresh() {
    const LineHealth& health = m_watch->health();
    // The array's index is the table's column: 0 is the total, 1 the last minute, as the header
    // labels are set in the constructor.
    const QStringList columns[] = {statisticsColumn(health.sinceStart()),
                                   statisticsColumn(health.lastMinute())};
    for (int column = 0; column < 2; ++column) {
        // Only the texts are replaced, so the items keep their alignment. The column must not be
        // longer than rowNames(), as the table has just that many rows.
        for (int row = 0; row < columns[column].size(); ++row) {
            m_table->item(row, column)->setText(columns[column][row]);
        }
    }
    m_lastFailure->setText(tr("上次故障：%1").arg(lastFailureText(health.lastFailure())));
}
