// SPDX-License-Identifier: MIT
#pragma once

#include "recording/MonitorRows.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The settings of one monitor row that change how it is shown, never what the controller
// holds: its label and unit, a scale (gain and offset), decimals, and a low and a high limit;
// for a bit, its ON and OFF texts and when it is in alarm.
// OK takes them only when they go together (viewRefusal); else the dialog stays and says why.
class RowSettings : public QDialog {
    Q_OBJECT
public:
    RowSettings(const MonitorRow& row, QWidget* parent = nullptr);

    // The row with the settings as OK took them.
    const MonitorRow& row() const { return m_row; }

    void accept() override;

private:
    MonitorRow m_row;
    QLineEdit* m_label = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_gain = nullptr;
    QLineEdit* m_offset = nullptr;
    QSpinBox* m_decimals = nullptr;
    QLineEdit* m_low = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_onText = nullptr;
    QLineEdit* m_offText = nullptr;
    QComboBox* m_alarm = nullptr;
    QLabel* m_refusal = nullptr;
};
