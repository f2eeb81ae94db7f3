// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
namespace simulator {
class VirtualController;
}

// The demo's view of the virtual controller: a switch for each input X0-X7 and a lamp for
// each output Y0-Y7, so that one can flip an input and watch the panel follow.
class ControllerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ControllerWindow(simulator::VirtualController& plc, QWidget* parent = nullptr);

private:
    void refreshOutputs();

    simulator::VirtualController& m_plc;
    std::array<QCheckBox*, 8> m_inputs{};
    std::array<QLabel*, 8> m_outputs{};
};
