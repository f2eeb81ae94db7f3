// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "readings/LogFile.h"
#include "recording/MonitorRows.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The device monitor's CSV log (readings/CsvLog.h): a button that starts and stops it, the
// choice of one file or a new one each hour or day, and the file being written, shown while
// the log runs. The log's columns are the rows as they were when it started; each poll the
// monitor shows is one row of it, written by a thread of its own (LogFile).
class MonitorLog : public QWidget {
    Q_OBJECT
public:
    explicit MonitorLog(QWidget* parent = nullptr);
    ~MonitorLog() override;

    bool running() const { return m_file != nullptr; }
    // The file the log writes now; empty when it does not run.
    QString currentFile() const;

    // Starts a log of `rows` in `path` (split as asked); a log already running ends first.
    void start(const QString& path, const QList<MonitorRow>& rows, LogSplit split);
    // Puts `widgets` at the end of the log's row of controls.
    void addControls(const QList<QWidget*>& widgets);
    // Ends the log, once every row polled is written.
    void stop();
    // The rows are now `rows`: when the log runs and they are not the ones it logs (a row
    // added or removed, a type, scale, decimals, label or unit changed), the log goes on in
    // its next file ("oven-2.csv" after "oven.csv", split as before) with their header.
    // Returns whether it did.
    bool followRows(const QList<MonitorRow>& rows);
    // The file beside the log where events at `at` are kept; empty when the log does not run.
    QString eventsFile(const QDateTime& at) const;
    // One poll's readings of the rows, when the log runs: the values `image` holds, an
    // empty cell for every other row.
    void record(const MemoryImage& image);

signals:
    // Asks for the rows to log: the monitor answers with start().
    void startAsked(const QString& path, LogSplit split);

private:
    // Starts the log's file of this part with the columns of `rows`.
    void begin(const QList<MonitorRow>& rows);
    void showState();

    QPushButton* m_button = nullptr;
    QComboBox* m_split = nullptr;
    QLabel* m_fileShown = nullptr;
    QHBoxLayout* m_controls = nullptr;
    QList<Point> m_points;
    QString m_path;
    LogSplit m_splitRunning = LogSplit::None;
    // The log's file now is its path's m_part-th (1: the path itself).
    int m_part = 1;
    std::unique_ptr<LogFile> m_file;
};
