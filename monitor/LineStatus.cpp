// SPDX-License-Identifier: MIT
#include "monitor/LineStatus.h"

#include "monitor/LinkStatistics.h"
#include "recording/LineWatch.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Puts a watched line's health on a label above a button that opens the detailed statistics. The
// button stays disabled until watch() supplies a LineWatch; from then on each changed signal runs
// refresh(), which rebuilds the whole text with statusText(). The row names, cell texts and
// failure wording come from LinkStatistics and statisticsColumn(), so both views read alike.
LineStatus::LineStatus(QWidget* parent)
    : QWidget(parent) {
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lineStatus"));
    // A line for each part, whole in height; cut at the window's edge, so that a long port
    // name never widens the window.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    auto* open = new QPushButton(tr("链路统计…"), this);
    open->setObjectName(QStringLiteral("openStatistics"));
    open->setEnabled(false);
    // The text above the button, with the window's whole width to wrap in.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    layout->addWidget(open, 0, Qt::AlignLeft);
    connect(open, &QPushButton::clicked, this, &LineStatus::openStatistics);
}

void LineStatus::watch(LineWatch* watch) {
    // The same watch again returns early, as a second connect would run refresh() twice for each
    // change.
    if (m_watch == watch) {
        return;
    }
    m_watch = watch;
    connect(m_watch, &LineWatch::changed, this, &LineStatus::refresh);
    // The button is kept in no member but found by its object name, which must stay the one the
    // constructor sets.
    findChild<QPushButton*>(QStringLiteral("openStatistics"))->setEnabled(true);
    refresh();
}

QString LineStatus::statusText(const LineWatch& watch) {
    const LineHealth& health = watch.health();
    const HealthCounts& counts = health.sinceStart();
    const QStringList names = LinkStatistics::rowNames();
    const QStringList values = statisticsColumn(counts);
    QStringList parts;
    // The first six entries are the outcome counts; the total, mean and longest after them are
    // left out.
    for (int i = 0; i < 6; ++i) {
        parts << QStringLiteral("%1 %2").arg(names[i], values[i]);
    }
    const QLatin1Char lineEnd('\n');
    const auto mean = counts.mean();
    return tr("%1，%2 波特").arg(watch.port(), watch.speed()) + lineEnd +
           parts.mid(0, 3).join(QLatin1Char(' ')) + lineEnd + parts.mid(3).join(QLatin1Char(' ')) +
           lineEnd +
           tr("平均 %1 毫秒，最长 %2 毫秒")
               .arg(mean ? millisecondsText(*mean) : QStringLiteral("—"),
                    mean ? millisecondsText(counts.longest) : QStringLiteral("—")) +
           lineEnd + tr("上次故障：%1").arg(LinkStatistics::lastFailureText(health.lastFailure()));
}

void LineStatus::openStatistics() {
    if (!m_watch) {
        return;
    }
    if (!m_statistics) {
        m_statistics = new LinkStatistics(m_watch, this);
    }
    // The hidden window's timer skips its ticks, so its last-minute column may be old until this
    // refresh.
    m_statistics->refresh();
    m_statistics->show();
    m_statistics->raise();
}

void LineStatus::refresh() {
    if (m_watch) {
        m_text->setText(statusText(*m_watch));
    }
}
