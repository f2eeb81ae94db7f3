// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "recording/MonitorRows.h"
#include "trend/TrendAxes.h"
#include "trend/TrendCursors.h"
#include "trend/TrendLanes.h"
#include "trend/TrendStore.h"

#include <QDateTime>
#include <QMap>
#include <QWidget>
#include <memory>

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPItemStraightLine;
class QLabel;
class QPushButton;
class QTableWidget;

// The trend: the monitor's rows it was opened with, plotted against clock time as the
// panel's poll reads them, from a store of readings the run keeps (trend/TrendRecord.h) or
// one of its own. Each value row has its pen (TrendPalette), its legend entry
// under the plot, and a value axis of its size (TrendAxes) or the left or right one the user
// chose, with its limits as dashed lines; each bit row has a lane of its own under the values
// (TrendLanes). A row can be hidden; the value axes scale to the data in view. The view
// follows the newest reading, or stays where the user zoomed or panned it (mouse, or the
// keys: Left and Right pan, + and - zoom, Home shows all, Space pauses, F follows). A cursor
// shows each row's value at a time, and against a second cursor (Shift+click) the change of
// each row and the time between (TrendCursors). Where a row had no reading its line has a
// gap. A view too wide to draw every reading draws them in buckets no wider than a pixel
// (TrendBuckets).
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    explicit TrendWindow(const QList<MonitorRow>& rows, QWidget* parent = nullptr);
    // A trend of `rows` that shows the readings of `store`, which is kept and fed elsewhere
    // (trend/TrendRecord.h): showNewReadings() after each addition. Each row is drawn as its
    // TrendLook says.
    TrendWindow(const QList<MonitorRow>& rows, QSharedPointer<TrendStore> store,
                QWidget* parent = nullptr);

    const QList<MonitorRow>& rows() const { return m_rows; }
    const TrendStore& store() const { return m_store; }
    QCustomPlot* plot() const { return m_plot; }

    // Takes one poll's readings, at `at`; a row the image does not hold had no reading.
    void addReadings(const QDateTime& at, const MemoryImage& image);
    // No poll comes for a while from `at` on: the lines end there.
    void breakLine(const QDateTime& at);
    // The store has new readings: the plot follows them.
    void showNewReadings();

    void setRowShown(int row, bool shown);
    // The row on the left or the right axis, as the user chose; or on the axis of its size.
    void setRowOnRightAxis(int row, bool right);
    void setRowAxis(int row, TrendAxisChoice choice);
    TrendAxisChoice rowAxisChoice(int row) const { return m_axisChoices[row]; }
    // The value axis the row is drawn on now (a bit row: its lane's).
    QCPAxis* rowAxis(int row) const;
    // The row's colour as the user chose it (kept in its TrendLook); an invalid colour gives
    // it the palette's again.
    void setRowColour(int row, const QColor& colour);
    QPen rowPen(int row) const;
    // The row's graph, and its lane when it is a bit row (nothing for a value row).
    QCPGraph* rowGraph(int row) const { return m_graphs[row]; }
    const TrendLane* lane(int row) const;
    // The row's limit lines, low first (none for a row without limits).
    QList<QCPItemStraightLine*> limitLines(int row) const { return m_limits[row]; }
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
    // The second cursor at `seconds`, or none; with both, the rows' table shows each row's
    // change from the second cursor to the cursor.
    void setSecondCursorTime(std::optional<double> seconds);
    QString deltaText(int row) const;
    const TrendCursors& cursors() const { return m_cursors; }
    // The title of a picture of the view made at `made`.
    QString pictureTitle(const QDateTime& made) const;

    // The data shown, as CSV: a column a shown row, a line a reading in view, with its time
    // (ISO 8601, with the zone); an empty cell where a row had no reading.
    QByteArray shownCsv() const;
    // Write the data shown as CSV, or the plot as PNG (titled, with the legend and without
    // the cursors: TrendPicture), to `path`; false when it cannot be written.
    bool exportCsv(const QString& path) const;
    bool exportPng(const QString& path);

    // The palette's colour of the row.
    static QColor rowColour(int row);
    static QString noReadingText();

signals:
    // The operator changed how the row is drawn (its axis, shown or hidden, its colour):
    // rows()[row].trend says how now.
    void lookChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildRowTable();
    void refresh();
    // Hands each graph the readings for the view: every one, or buckets of them when the
    // view is too wide to draw every reading (TrendStore::seriesFor).
    void plotSeriesForView();
    void rescaleValueAxes();
    // Puts each value row on its axis: the one chosen, or the one of its size.
    void placeRowsOnAxes();
    void moveRowToAxis(int row, QCPAxis* axis);
    void showCursorTexts();
    void exportAsked(bool png);
    // The colour the row is drawn in: its own, or the palette's.
    QColor colourOf(int row) const;
    void askRowColour(int row);

    QList<MonitorRow> m_rows;
    QSharedPointer<TrendStore> m_storeHeld;
    TrendStore& m_store;
    QCustomPlot* m_plot = nullptr;
    std::unique_ptr<TrendAxes> m_axes;
    TrendCursors m_cursors;
    QList<QCPGraph*> m_graphs;
    // A row's lone readings, drawn as dots (TrendStore::loneReadings).
    QList<QCPCurve*> m_lone;
    QList<TrendAxisChoice> m_axisChoices;
    QList<QList<QCPItemStraightLine*>> m_limits;
    // Each bit row's lane, by row.
    QMap<int, TrendLane> m_lanes;
    // What each alarm band was made from: its series, the points it had, its last and first
    // time.
    struct AlarmSource {
        const TrendSeries* series = nullptr;
        int points = 0;
        double last = 0;
        double first = 0;
        bool operator==(const AlarmSource&) const = default;
    };
    QMap<int, AlarmSource> m_alarmFrom;
    QTableWidget* m_table = nullptr;
    QLabel* m_cursorTime = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_follow = nullptr;
    QPushButton* m_second = nullptr;
};
