// SPDX-License-Identifier: MIT
#include "panel/LimitEvents.h"

#include "readings/TimeStamp.h"

#include <QDateTime>
#include <algorithm>

LimitEvents::LimitEvents(QWidget* parent)
    : QListWidget(parent) {
    setObjectName(QStringLiteral("monitorEvents"));
    setMaximumHeight(fontMetrics().height() * 5);
    hide();
}

void LimitEvents::watch(const QList<Point>& rows) {
    m_rows = rows;
    m_states.assign(std::size_t(rows.size()), std::nullopt);
    const bool limits =
        std::any_of(rows.cbegin(), rows.cend(), [](const Point& row) { return hasLimits(row); });
    setVisible(limits || count() > 0);
}

bool LimitEvents::check(int index, const std::optional<double>& value) {
    if (index < 0 || index >= m_rows.size() || !value || !hasLimits(m_rows[index])) {
        return false;
    }
    const Point& row = m_rows[index];
    const LimitState now = limitState(row, *value);
    auto& was = m_states[std::size_t(index)];
    if ((was && *was != now) || (!was && now != LimitState::Within)) {
        addItem(isoTimeStamp(QDateTime::currentDateTime()) + QLatin1String("  ") +
                limitEvent(row, now, numberText(row, *value)));
        while (count() > kKept) {
            delete takeItem(0);
        }
        scrollToBottom();
    }
    was = now;
    return now != LimitState::Within;
}
