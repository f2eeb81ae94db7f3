// SPDX-License-Identifier: MIT
#include "monitor/LimitEvents.h"

#include "readings/TimeStamp.h"

#include <QDateTime>
#include <algorithm>

LimitEvents::LimitEvents(QWidget* parent)
    : QListWidget(parent) {
    setObjectName(QStringLiteral("monitorEvents"));
    setMaximumHeight(fontMetrics().height() * 5);
}

// The old rows and states are searched before either is replaced, as a state is found by its row's
// old position. Rows may thus be reordered or removed without repeating an event.
void LimitEvents::watch(const QList<Point>& rows) {
    std::vector<std::optional<LimitState>> states(std::size_t(rows.size()), std::nullopt);
    for (int i = 0; i < rows.size(); ++i) {
        // A list rebuilt for another row's sake is no news of this one's limits.
        for (int was = 0; was < m_rows.size(); ++was) {
            const Point& before = m_rows[was];
            if (before.name == rows[i].name && before.type == rows[i].type &&
                before.gain == rows[i].gain && before.offset == rows[i].offset &&
                before.low == rows[i].low && before.high == rows[i].high) {
                states[std::size_t(i)] = m_states[std::size_t(was)];
                break;
            }
        }
    }
    m_rows = rows;
    // Keeps one state for each row, at the same index; check() relies on this.
    m_states = std::move(states);
    emit changed();
}

bool LimitEvents::worthShowing() const {
    return count() > 0 || std::any_of(m_rows.cbegin(), m_rows.cend(),
                                      [](const Point& row) { return hasLimits(row); });
}

// A missing reading returns before the state is touched, so a row that was above, gave nothing,
// then came back within still gets its event.
bool LimitEvents::check(int index, const std::optional<double>& value) {
    if (index < 0 || index >= m_rows.size() || !value || !hasLimits(m_rows[index])) {
        return false;
    }
    const Point& row = m_rows[index];
    const LimitState now = limitState(row, *value);
    auto& was = m_states[std::size_t(index)];
    // With a high limit of 80, the readings 70, 85, 90, 75 add events at 85 and 75 only.
    if ((was && *was != now) || (!was && now != LimitState::Within)) {
        add(limitEvent(row, now, numberText(row, *value)));
    }
    was = now;
    return now != LimitState::Within;
}

void LimitEvents::add(const QString& text, const QDateTime& at) {
    keep(isoTimeStamp(at) + QLatin1String("  ") + text);
    emit added(at, text);
}

// Doesn't emit added(), so lines read back from a file aren't handed out to be stored again.
void LimitEvents::showKept(const QString& time, const QString& text) {
    keep(time + QLatin1String("  ") + text);
}

void LimitEvents::keep(const QString& line) {
    addItem(line);
    // New lines go to the end, so item 0 is the oldest. takeItem() passes ownership to the caller,
    // hence the delete.
    while (count() > kKept) {
        delete takeItem(0);
    }
    scrollToBottom();
    emit changed();
}
