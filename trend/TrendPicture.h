// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

class QCustomPlot;
class TrendCursors;

// The title of a picture of the trend: the times it shows and when it was made, "趋势
// 2026-12-25 21:00:00 – 21:10:00（导出于 2026-12-26 08:15:02）"; the end without its date when
// it is the start's.
QString trendPictureTitle(double from, double to, const QDateTime& made);

// Saves the plot as a PNG at `path` with `title` above it and without the cursors, which
// the plot shows again afterwards. Its legend, under the plot, names the rows. False when the
// file cannot be written.
bool saveTrendPicture(QCustomPlot* plot, TrendCursors& cursors, const QString& title,
                      const QString& path);
