// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "recording/MonitorRows.h"

#include <QWidget>

class LimitEvents;
class LineStatus;
class LineWatch;
class MonitorLog;
class QLabel;
class QLineEdit;
class QToolButton;
class QTableWidget;

// The device monitor: rows of devices with their type and live value, read in the panel's
// poll after the inputs and outputs, in as few frames as the rows allow. A row is added by
// name and removed by selection (the button or Delete); the rows, and the window's size and
// place, are kept between runs. A value is edited by a double-click, F2 or Enter on it;
// Enter then asks the panel to write it (a word) or force it (a bit), Esc cancels, and a text
// that is no value of the row is refused with a box that says why. A row may have a label, a
// unit, a scale, decimals and limits (RowSettings); a reading outside its limits shows red,
// and each crossing goes into the event list with its time. The rows are saved to and opened
// from list files (points/PointList.h), whose name the title shows.
class DeviceMonitor : public QWidget {
    Q_OBJECT
public:
    explicit DeviceMonitor(QWidget* parent = nullptr);

    const QList<MonitorRow>& rows() const { return m_rows; }
    // The frames that read every row (planReads).
    const std::vector<Span>& plan() const { return m_plan; }

    // A poll's readings: shows the values read into `image` (a row the image does not hold
    // shows no reading) and hands them to the log. Once a poll, whatever it read.
    void showValues(const MemoryImage& image);
    // Every row shows no reading, as before a failure's box; the log is not told.
    void showNoReading();

    // Adds a row for `device` ("D100", "TS5", "D0:float") as `type` (the name's own, or its
    // default, when empty), or a row for each device of a range ("D100-D119", "Y0-Y17");
    // returns false, adds nothing and shows why under the field, for a name, range or type
    // that does not fit.
    bool addRow(const QString& device, const QString& type = QString());

    // Adds a row for each line of `text` that names a device, a column pasted from a
    // spreadsheet, with its label beside it (points/PointColumns.h); the devices it cannot
    // read are named in one line under the field. Returns the rows added.
    int addColumnRows(const QString& text);
    // Adds the rows of a device-comment file (CSV or tab-separated, UTF-8, Shift-JIS or GBK)
    // with the comments as labels, as addColumnRows. Returns false, adding nothing, when the
    // file cannot be read.
    bool importComments(const QString& path);
    // The chosen rows (all, when none is chosen) as they are copied: a line a row, the
    // device and its label with a tab between.
    QString copiedRows() const;

    // Opens the list in `path`: its rows replace the monitor's. Returns true; false, with a
    // box that says why and the rows as they were, when it cannot be read or is no list
    // (the reason in `why` too, when given). With `waitForOk` the call returns once the box
    // is dismissed; without, at once with the box up (at start-up, with nobody to answer).
    bool openList(const QString& path, bool waitForOk = true, QString* why = nullptr);
    // Saves the rows as a list in `path`. Returns true; false, with a box that says why.
    bool saveList(const QString& path);
    // The list file opened or saved last; empty when none was.
    QString listFile() const { return m_listFile; }

    // The text a row without a fresh reading shows.
    static QString noReadingText();

    // The CSV log of the polls the monitor shows.
    MonitorLog* log() const { return m_log; }
    // Shows the line's health as `watch` counts it, in the status line.
    void watchLine(LineWatch* watch);
    // Adds `text` to the events at this time: the list, and the file beside the log while
    // one runs.
    void addEvent(const QString& text);
    // How long the last poll took: when it took longer than the period set, a line says
    // that the line cannot keep it, with that cycle; the poll then runs as fast as the line
    // allows, never faster.
    void showCycle(qint64 ms);
    // Polls every `ms` from now on (bounded to 100 ms … 1 h), and keeps it.
    void setPollPeriod(int ms);
    int pollPeriod() const { return m_periodMs; }
    // "500 ms", "2 秒", "5 分钟".
    static QString periodText(int ms);
    // The rows selected, or every row when none is.
    QList<MonitorRow> chosenRows() const;

signals:
    void writeAsked(const MonitorRow& row, const QString& value);
    // Each poll's readings of the rows, as showValues was given them.
    void valuesShown(const MemoryImage& image);
    // The operator set the poll's period (kept already).
    void periodChosen(int ms);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void confirmValue(int index, const QString& text);
    void removeSelectedRows();
    // The size and place kept, or at first beside the panel.
    void placeWindow();
    void display(const MemoryImage& image);
    void rebuild();
    void keepRows();
    void changeType(int index, const QString& type);
    void editRowSettings();
    void saveListAs();
    void showTitle();
    // Keeps an event in the file beside the log, and which file that was.
    void keepEvent(const QDateTime& at, const QString& text);
    // The events of the file kept last, as the last run left them.
    void showKeptEvents();

    QList<MonitorRow> m_rows;
    std::vector<Span> m_plan;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_newDevice = nullptr;
    QLabel* m_refusal = nullptr;
    QToolButton* m_period = nullptr;
    int m_periodMs = 1000;
    QLabel* m_slowLine = nullptr;
    MonitorLog* m_log = nullptr;
    LineStatus* m_lineStatus = nullptr;
    LimitEvents* m_events = nullptr;
    QString m_listFile;
};
