// SPDX-License-Identifier: MIT
#include "trend/TrendPicture.h"

#include "trend/TrendCursors.h"

#include <QCoreApplication>
#include <qcustomplot.h>

#include <cmath>

namespace {

// Words the title of a trend picture and saves the plot with that title on top. Saving alters the
// live plot for a moment, hiding the cursors and adding a heading row, then undoes both whether or
// not the file was written.
QDateTime timeOf(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)));
}

} // namespace

QString trendPictureTitle(double from, double to, const QDateTime& made) {
    const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime start = timeOf(from);
    const QDateTime end = timeOf(to);
    const QString endText =
        end.toString(end.date() == start.date() ? QStringLiteral("HH:mm:ss") : kDateTime);
    return QCoreApplication::translate("TrendWindow", "趋势 %1 – %2（导出于 %3）")
        .arg(start.toString(kDateTime), endText, made.toString(kDateTime));
}

bool saveTrendPicture(QCustomPlot* plot, TrendCursors& cursors, const QString& title,
                      const QString& path) {
    cursors.setDrawn(false);
    QCPLayoutGrid* layout = plot->plotLayout();
    // The new row moves the others down by one, leaving row 0 empty for the heading.
    layout->insertRow(0);
    auto* heading = new QCPTextElement(plot, title);
    heading->setObjectName(QStringLiteral("trendPictureTitle"));
    layout->addElement(0, 0, heading);
    layout->setRowStretchFactor(0, 0.001);
    const bool saved = plot->savePng(path);
    // Removing the heading deletes it but leaves its row empty; simplify drops that row, so the
    // others regain their indexes.
    layout->remove(heading);
    layout->simplify();
    cursors.setDrawn(true);
    plot->replot(QCustomPlot::rpQueuedReplot);
    return saved;
}
