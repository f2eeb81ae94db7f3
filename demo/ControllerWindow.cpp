// SPDX-License-Identifier: MIT
#include "demo/ControllerWindow.h"

#include "panel/Pictures.h"
#include "simulator/VirtualController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {
// Inputs X0-X7 are byte 0080 (bits 0400-0407), outputs Y0-Y7 byte 00A0.
constexpr std::size_t kInputBits = 0x400;
constexpr std::size_t kOutputByte = 0xA0;
} // namespace

ControllerWindow::ControllerWindow(simulator::VirtualController& plc, QWidget* parent)
    : QWidget(parent)
    , m_plc(plc) {
    setObjectName(QStringLiteral("ControllerWindow"));
    setWindowTitle(tr("虚拟控制器"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("输入")), 0, 0);
    grid->addWidget(new QLabel(tr("输出")), 1, 0);
    for (int k = 0; k < 8; ++k) {
        auto* input = new QCheckBox(QStringLiteral("X%1").arg(k));
        input->setObjectName(QStringLiteral("X%1").arg(k));
        input->setChecked(m_plc.bit(kInputBits + std::size_t(k)));
        connect(input, &QCheckBox::toggled, this,
                [this, k](bool on) { m_plc.setBit(kInputBits + std::size_t(k), on); });
        grid->addWidget(input, 0, k + 1);
        m_inputs[std::size_t(k)] = input;

        auto* output = new QLabel;
        output->setObjectName(QStringLiteral("Y%1").arg(k));
        output->setToolTip(QStringLiteral("Y%1").arg(k));
        grid->addWidget(output, 1, k + 1, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("Y%1").arg(k)), 2, k + 1, Qt::AlignCenter);
        m_outputs[std::size_t(k)] = output;
    }
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ControllerWindow::refreshOutputs);
    timer->start(100);
    refreshOutputs();
}

void ControllerWindow::refreshOutputs() {
    static const QPixmap off = sharpPicture(QStringLiteral(":/pictures/lamp_off.png"));
    static const QPixmap on = sharpPicture(QStringLiteral(":/pictures/lamp_on.png"));
    const std::uint8_t outputs = m_plc.byte(kOutputByte);
    for (int k = 0; k < 8; ++k) {
        m_outputs[std::size_t(k)]->setPixmap((outputs >> k) & 1 ? on : off);
    }
}
