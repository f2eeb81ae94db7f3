// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SerialPortList.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;

// The window for choosing the port: the serial ports present, each with what the system
// knows of it, "COM1（自动）" for the default, and a field for any device.
class PortWindow : public QDialog {
    Q_OBJECT
public:
    // `current` is the port's choice now (MSComm::deviceChoice).
    PortWindow(const QList<SerialPortEntry>& ports, const QString& current,
               QWidget* parent = nullptr);

    // What was chosen: a device path, COM<n> or tcp:HOST:PORT, or the empty text for COM1,
    // the default.
    QString choice() const;
    // The line's speed chosen with it (9600 unless set otherwise).
    void setBaud(int baud);
    int baud() const;

private:
    QListWidget* m_ports = nullptr;
    QLineEdit* m_device = nullptr;
    QComboBox* m_baud = nullptr;
};
