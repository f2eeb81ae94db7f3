// SPDX-License-Identifier: MIT
#include "panel/DeviceMonitor.h"

#include "panel/Icons.h"
#ifdef LAMPBENCH_TREND
#include "panel/TrendWindow.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { kDevice, kType, kValue };

} // namespace

DeviceMonitor::DeviceMonitor(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DeviceMonitor"));
    setWindowTitle(tr("软元件监视"));
    setWindowIcon(programIcon());

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("monitorRows"));
    m_table->setHorizontalHeaderLabels({tr("软元件"), tr("类型"), tr("值")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    m_newDevice = new QLineEdit(this);
    m_newDevice->setObjectName(QStringLiteral("newDevice"));
    m_newDevice->setPlaceholderText(QStringLiteral("D100, C200, Y3 …"));
    auto* add = new QPushButton(tr("添加"), this);
    add->setObjectName(QStringLiteral("addRow"));
    auto* remove = new QPushButton(tr("删除"), this);
    remove->setObjectName(QStringLiteral("removeRow"));

    // Why the name in the field names no device, until the next one is added.
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("deviceRefusal"));
    // Wrapped, so that a long reason never widens the window.
    m_refusal->setWordWrap(true);
    m_refusal->hide();

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_newDevice);
    controls->addWidget(add);
    controls->addWidget(remove);
#ifdef LAMPBENCH_TREND
    auto* trend = new QPushButton(tr("趋势…"), this);
    trend->setObjectName(QStringLiteral("openTrend"));
    controls->addWidget(trend);
    connect(trend, &QPushButton::clicked, this, [this] { openTrend(this, chosenRows()); });
#endif
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(controls);
    layout->addWidget(m_refusal);
    resize(360, 420);

    const auto addTyped = [this] {
        if (addRow(m_newDevice->text())) {
            m_newDevice->clear();
        } else {
            // The name stays to be mended, and whatever is typed next replaces it.
            m_newDevice->selectAll();
        }
    };
    connect(add, &QPushButton::clicked, this, addTyped);
    connect(m_newDevice, &QLineEdit::returnPressed, this, addTyped);
    connect(remove, &QPushButton::clicked, this, [this] {
        const int at = m_table->currentRow();
        if (at >= 0 && at < m_rows.size()) {
            m_rows.removeAt(at);
            keepRows();
        }
    });
    // An edit ends with Enter: the value typed goes to the controller. The next poll shows
    // what the controller then holds.
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_filling || column != kValue || row >= m_rows.size()) {
            return;
        }
        emit writeAsked(m_rows[row], m_table->item(row, column)->text());
    });

    m_rows = savedMonitorRows();
    rebuild();
}

QString DeviceMonitor::noReadingText() {
    return tr("无读数");
}

bool DeviceMonitor::addRow(const QString& device, const QString& type) {
    QString why;
    const auto row =
        monitorRow(type.isEmpty() ? device : device + QLatin1Char(':') + type, std::nullopt, &why);
    if (!row) {
        m_refusal->setText(why);
        m_refusal->show();
        return false;
    }
    m_refusal->clear();
    m_refusal->hide();
    m_rows << *row;
    keepRows();
    return true;
}

void DeviceMonitor::keepRows() {
    saveMonitorRows(m_rows);
    rebuild();
}

void DeviceMonitor::changeType(int index, const QString& type) {
    const auto row = monitorRow(m_rows[index].name, valueTypeNamed(type.toStdString()));
    if (row) {
        m_rows[index] = *row;
        keepRows();
    }
}

void DeviceMonitor::rebuild() {
    std::vector<Span> spans;
    for (const MonitorRow& row : std::as_const(m_rows)) {
        spans.push_back(row.span);
    }
    m_plan = planReads(spans);

    m_filling = true;
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const MonitorRow& row = m_rows[i];
        auto* device = new QTableWidgetItem(row.name);
        device->setFlags(device->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, kDevice, device);
        const QStringList types = typesFor(row);
        if (types.isEmpty()) {
            m_table->removeCellWidget(i, kType);
            auto* bit = new QTableWidgetItem(tr("位"));
            bit->setFlags(bit->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(i, kType, bit);
        } else {
            auto* choice = new QComboBox(m_table);
            choice->setObjectName(QStringLiteral("type%1").arg(i));
            choice->addItems(types);
            choice->setCurrentText(QLatin1String(valueTypeName(row.type)));
            connect(choice, &QComboBox::currentTextChanged, this,
                    [this, i](const QString& type) { changeType(i, type); });
            m_table->setCellWidget(i, kType, choice);
        }
        m_table->setItem(i, kValue, new QTableWidgetItem(noReadingText()));
    }
    m_filling = false;
}

void DeviceMonitor::showValues(const MemoryImage& image) {
    QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && m_table->viewport()->isAncestorOf(focus);
    m_filling = true;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString value = rowValue(m_rows[i], image);
        QTableWidgetItem* item = m_table->item(i, kValue);
        // A value being typed is left alone until its edit ends.
        if (editing && m_table->currentRow() == i) {
            continue;
        }
        item->setText(value.isEmpty() ? noReadingText() : value);
    }
    m_filling = false;
    emit valuesShown(image);
}

QList<MonitorRow> DeviceMonitor::chosenRows() const {
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        selected << index.row();
    }
    std::sort(selected.begin(), selected.end());
    QList<MonitorRow> chosen;
    for (const int row : std::as_const(selected)) {
        if (row < m_rows.size()) {
            chosen << m_rows[row];
        }
    }
    return chosen.isEmpty() ? m_rows : chosen;
}

void DeviceMonitor::showNoReading() {
    showValues(MemoryImage());
}
