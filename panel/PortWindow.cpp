// SPDX-License-Identifier: MIT
#include "panel/PortWindow.h"

#include "link/ApplyLineSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString automaticCaption() {
    return PortWindow::tr("COM1（自动）");
}

// "/dev/ttyUSB0  USB Serial，厂商 FTDI，序列号 A1B2" and its stable name on a second line.
QString describe(const SerialPortEntry& port) {
    QStringList facts;
    if (!port.description.isEmpty()) {
        facts << port.description;
    }
    if (!port.manufacturer.isEmpty()) {
        facts << PortWindow::tr("厂商 ") + port.manufacturer;
    }
    if (!port.serialNumber.isEmpty()) {
        facts << PortWindow::tr("序列号 ") + port.serialNumber;
    }
    QString text = port.device;
    if (!facts.isEmpty()) {
        text += QStringLiteral("  ") + facts.join(PortWindow::tr("，"));
    }
    if (!port.stableName.isEmpty()) {
        text += QChar(QChar::LineSeparator) + port.stableName;
    }
    return text;
}

} // namespace

PortWindow::PortWindow(const QList<SerialPortEntry>& ports, const QString& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PortWindow"));
    setWindowTitle(tr("选择串口"));

    m_ports = new QListWidget(this);
    m_ports->setObjectName(QStringLiteral("ports"));
    m_ports->setWordWrap(true);
    auto* automatic = new QListWidgetItem(automaticCaption(), m_ports);
    automatic->setData(Qt::UserRole, QString());
    for (const SerialPortEntry& port : ports) {
        auto* item = new QListWidgetItem(describe(port), m_ports);
        if (!port.stableName.isEmpty()) {
            // Two lines, with room for the CJK font's taller line.
            item->setSizeHint(QSize(0, 2 * fontMetrics().lineSpacing() + 8));
        }
        // The stable name goes in the field: it stays the same adapter after a reboot.
        item->setData(Qt::UserRole, port.stableName.isEmpty() ? port.device : port.stableName);
    }
    if (ports.isEmpty()) {
        auto* none = new QListWidgetItem(tr("（未找到串口）"), m_ports);
        none->setFlags(Qt::NoItemFlags);
    }

    m_device = new QLineEdit(current.isEmpty() ? automaticCaption() : current, this);
    m_device->setObjectName(QStringLiteral("device"));
    m_device->setPlaceholderText(tr("例如 /dev/ttyUSB1 或 COM3"));
    // Only a selection fills the field: the list makes its first entry current, unselected,
    // when it takes the focus.
    connect(m_ports, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_ports->selectedItems();
        if (!selected.isEmpty()) {
            const QString device = selected.first()->data(Qt::UserRole).toString();
            m_device->setText(device.isEmpty() ? automaticCaption() : device);
        }
    });
    connect(m_ports, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    for (int row = 0; row < m_ports->count(); ++row) {
        QListWidgetItem* item = m_ports->item(row);
        if ((item->flags() & Qt::ItemIsEnabled) && item->data(Qt::UserRole).toString() == current) {
            m_ports->setCurrentItem(item);
        }
    }

    m_baud = new QComboBox(this);
    m_baud->setObjectName(QStringLiteral("baud"));
    for (const int speed : kLineSpeeds) {
        m_baud->addItem(QString::number(speed), speed);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("串口："), this));
    layout->addWidget(m_ports);
    layout->addWidget(new QLabel(tr("设备："), this));
    layout->addWidget(m_device);
    layout->addWidget(new QLabel(tr("波特率："), this));
    layout->addWidget(m_baud);
    layout->addWidget(buttons);
    resize(640, 320);
}

void PortWindow::setBaud(int baud) {
    m_baud->setCurrentIndex(std::max(0, m_baud->findData(baud)));
}

int PortWindow::baud() const {
    return m_baud->currentData().toInt();
}

QString PortWindow::choice() const {
    const QString text = m_device->text().trimmed();
    return text == automaticCaption() ? QString() : text;
}
