// SPDX-License-Identifier: MIT
#pragma once

#include "link/ExchangeWatch.h"
#include "readings/LineHealth.h"

#include <QObject>

class MSComm;

// The panel's count of the line's health: while it lives, it is the link's exchange watch,
// so that every exchange of the panel (its poll, the monitor's rows, the buttons) is
// counted from the outcome it returned, in this one place.
class LineWatch : public QObject {
    Q_OBJECT
public:
    // Counts the exchanges on `port`, which it names in the status line.
    LineWatch(const MSComm& port, QObject* parent = nullptr);
    ~LineWatch() override;

    const LineHealth& health() const { return m_health; }
    // "/dev/ttyUSB0" and "9600": the port the last exchange went to (the port chosen, before
    // the first), and the line's speed.
    QString port() const;
    QString speed() const;

public slots:
    // Forgets every count.
    void reset();

signals:
    // After each exchange, and after a reset.
    void changed();

private:
    const MSComm& m_port;
    LineHealth m_health;
    QString m_device;
    ExchangeWatch m_previous;
};
