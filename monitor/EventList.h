// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class LimitEvents;

// The monitor's events under a title, with copy, clear and export: shown once there is an
// event or a row has limits.
class EventList : public QWidget {
    Q_OBJECT
public:
    explicit EventList(QWidget* parent = nullptr);

    LimitEvents* events() const { return m_events; }

private:
    void copyLines();
    void exportLines();

    LimitEvents* m_events = nullptr;
};
