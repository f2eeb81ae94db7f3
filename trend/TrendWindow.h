// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "recording/MonitorRows.h"
#include "trend/TrendStore.h"

#include <QDateTime>
#include <QWidget>

class QCustomPlot;
class QCPItemStraightLine;
class QLabel;
class QPushButton;
class QTableWidget;

// The trend: the monitor's rows it was opened with, plotted against clock time as the
// monitor's poll reads them. Each row has its colour, its legend entry and the left or the
// right axis, and can be hidden; the value axes scale to the data in view. The view follows
// the newest reading, or stays where the user zoomed or panned it (mouse, or the keys: Left
// and Right pan, + and - zoom, Home shows all, Space pauses, F follows). A cursor shows each
// row's value at a time. Where a row had no reading its line has a gap. A view too wide to
// draw every reading draws them in buckets no wider than a pixel (TrendBuckets).
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    explicit TrendWindow(const QList<MonitorRow>& rows, QWidget* parent = nullptr);

    const QList<MonitorRow>& rows() const { return m_rows; }
    const TrendStore& store() const { return m_store; }
    QCustomPlot* plot() const { return m_plot; }

    // Takes one poll's readings, at `at`; a row the image does not hold had no reading.
    void addReadings(const QDateTime& at, const MemoryImage& image);
    // No poll comes for a while from `at` on: the lines end there.
    void breakLine(const QDateTime& at);

    void setRowShown(int row, bool shown);
    void setRowOnRightAxis(int row, bool right);
    // Paused, the view stays as it is; the readings are still kept.
    void setPaused(bool paused);
    void setFollowing(bool following);
    // The time axis from `from` to `to` (seconds since the epoch); following ends.
    void showTimes(double from, double to);
    void showAll();
    // The cursor at `seconds`: each row's value then, in the rows' table.
    void setCursorTime(double seconds);
    // What the rows' table shows as the row's value at the cursor.
    QString cursorText(int row) const;

    // The data shown, as CSV: a column a shown row, a line a reading in view, with its time
    // (ISO 8601, with the zone); an empty cell where a row had no reading.
    QByteArray shownCsv() const;
    // Write the data shown as CSV, or the plot as PNG, to `path`; false when it cannot be
    // written.
    bool exportCsv(const QString& path) const;
    bool exportPng(const QString& path);

    static QColor rowColour(int row);
    static QString noReadingText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildRowTable();
    void refresh();
    // Hands each graph the readings for the view: every one, or buckets of them when the
    // view is too wide to draw every reading (TrendStore::seriesFor).
    void plotSeriesForView();
    void rescaleValueAxes();
    void exportAsked(bool png);

    QList<MonitorRow> m_rows;
    TrendStore m_store;
    QCustomPlot* m_plot = nullptr;
    QCPItemStraightLine* m_cursor = nullptr;
    // A row's lone readings, drawn as dots (TrendStore::loneReadings).
    QList<QCPCurve*> m_lone;
    QTableWidget* m_table = nullptr;
    QLabel* m_cursorTime = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_follow = nullptr;
    double m_cursorAt = 0;
    bool m_cursorSet = false;
};
