// SPDX-License-Identifier: MIT
#pragma once

#include "monitor/DeviceMonitor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStringList>
#include <QTableWidget>

// Rows of every kind, with the widest values and a label and unit, kept as a run keeps them,
// so that the monitor opens on them.
inline void keepWideRows() {
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench"))
        .setValue(QStringLiteral("monitor/rows"),
                  QStringList{"D100:int16", "C200:int32", "D0:float", "D8000:uint32", "T5:hex",
                              "Y3", "M8000", "D512:int32", "D10:int16", "D11:int16", "D12:int16",
                              "D13:int16", "D14:int16"});
}

// How the monitor just opened looks: every column whole without a horizontal scroll bar,
// room for `rows` rows, inside the screen's room, and rows as tall as a line of text with no
// box in them. Returns what is wrong, or the empty text.
inline QString monitorFitFault(DeviceMonitor& monitor, int rows = 12) {
    auto* table = monitor.findChild<QTableWidget*>(QStringLiteral("monitorRows"));
    if (!table) {
        return QStringLiteral("no rows");
    }
    const QString size = QStringLiteral(" (monitor %1x%2 at %3,%4; table %5x%6)")
                             .arg(monitor.width())
                             .arg(monitor.height())
                             .arg(monitor.x())
                             .arg(monitor.y())
                             .arg(table->width())
                             .arg(table->height());
    const QRect room = monitor.screen()->availableGeometry();
    if (!room.contains(monitor.frameGeometry())) {
        return QStringLiteral("the monitor leaves the screen's room %1x%2")
                   .arg(room.width())
                   .arg(room.height()) +
               size;
    }
    if (table->horizontalScrollBar()->maximum() > 0) {
        QStringList widths;
        for (int column = 0; column < table->columnCount(); ++column) {
            widths << QString::number(table->columnWidth(column));
        }
        return QStringLiteral("a horizontal scroll bar, of %1 pixels, columns %2 in %3")
                   .arg(table->horizontalScrollBar()->maximum())
                   .arg(widths.join(QLatin1Char(' ')))
                   .arg(table->viewport()->width()) +
               size;
    }
    QHeaderView* columns = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        int needed = columns->sectionSizeHint(column);
        for (int row = 0; row < table->rowCount(); ++row) {
            needed = std::max(needed,
                              table->sizeHintForIndex(table->model()->index(row, column)).width());
        }
        if (columns->sectionSize(column) < needed) {
            return QStringLiteral("column %1 is %2 pixels wide, of %3")
                       .arg(column)
                       .arg(columns->sectionSize(column))
                       .arg(needed) +
                   size;
        }
    }
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    const int line = monitor.fontMetrics().height();
    if (rowHeight > line + line / 2) {
        return QStringLiteral("rows %1 pixels tall, for a line of %2").arg(rowHeight).arg(line) +
               size;
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->rowHeight(row) != rowHeight) {
            return QStringLiteral("row %1 is %2 pixels tall, not %3")
                       .arg(row)
                       .arg(table->rowHeight(row))
                       .arg(rowHeight) +
                   size;
        }
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->cellWidget(row, column)) {
                return QStringLiteral("a box in row %1, column %2").arg(row).arg(column) + size;
            }
        }
    }
    if (table->viewport()->height() < rows * rowHeight) {
        return QStringLiteral("room for %1 rows of %2, not %3")
                   .arg(table->viewport()->height() / rowHeight)
                   .arg(rowHeight)
                   .arg(rows) +
               size;
    }
    return QString();
}
