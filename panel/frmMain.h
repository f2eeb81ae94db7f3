// SPDX-License-Identifier: MIT
#pragma once

#include "link/FailureNotice.h"
#include "link/RepeatedFailures.h"
#include "platform/MSComm.h"
#include "readings/LogFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class DeviceMonitor;
class LineWatch;
struct MonitorRow;
class QLabel;
class QTimer;
class Recording;

// The operator panel: lamps for inputs X0-X7 and outputs Y0-Y7 refreshed once a second, an
// ON and an OFF button under each output, All ON, All OFF and Exit.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // A panel on COM1.
    frmMain();
    // A panel on the given device: the tests and the demo.
    explicit frmMain(const QString& device);
    ~frmMain() override;

    // The port the link operations borrow for each exchange; closed in between.
    MSComm MSComm1;

public slots:
    // The poll: reads the output byte, then the input byte, and lights the lamps.
    void Timer1_Timer();
    void YonCmd_Click(int output);
    void YoffCmd_Click(int output);
    void AllonCmd_Click();
    void AlloffCmd_Click();
    void ExitCmd_Click();
    // Opens the port window; a port chosen there is kept and used from the next exchange.
    void choosePort();
    // The line's speed from the next exchange on (9600 unless set).
    void setBaud(int baud);
    // Opens the device monitor, whose rows the poll then reads after the inputs.
    void openMonitor();
    // Opens the device monitor with the rows of the list in `path`. Returns true; false when
    // it could not (the reason in `why`, when given): an opened box says why, returning at
    // once, and the monitor keeps its rows.
    bool openMonitorList(const QString& path, QString* why = nullptr);
    // Starts the monitor's log of its rows in `path`, as its button does.
    void startMonitorLog(const QString& path, LogSplit split);
    // Opens the CSV logs in `paths` (the parts of one log) in a trend. Returns true; false
    // when they cannot be opened (the reason in `why`, when given): an opened box says why,
    // returning at once.
    bool openLogTrend(const QStringList& paths, QString* why = nullptr);

public:
    // The recording of the monitor's rows: every poll of them, whether a window shows it.
    Recording* recording() const { return m_recording; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A right-click anywhere on the window offers "选择串口…".
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The device monitor, made once, not shown yet.
    void makeMonitor();
    void buildControls();
    void Form_Load();
    // Lights the eight lamps from `firstPlace` on from a bit text, bit 0 (the last
    // character) at the first lamp. Anything but eight bit digits is no reading: every lamp
    // of the row shows the hollow ring.
    void showRow(int firstPlace, const std::string& bits);

    QTimer* Timer1 = nullptr;
    std::array<QLabel*, 16> Image1{};      // grey: off
    std::array<QLabel*, 16> Image2{};      // red: on
    std::array<QLabel*, 16> m_noReading{}; // hollow ring: no fresh reading

    std::string PlcAddr;
    std::string ReadBits;
    std::int16_t WriteData = 0;

    // Reads the monitor's rows, when it is open, and shows them; a failure gets a box once
    // while it stays the same.
    // The line answered this poll, or not: each change is an event in the monitor.
    void noteLine(bool answered);
    // The event of the box shown last, once it is due.
    void tellBoxEvent();
    // The title names the log that runs with the monitor closed.
    void showRecording();
    // Returns whether every row was read (or there were none to read).
    bool pollMonitor(bool outputsRead);
    void writeMonitorRow(const MonitorRow& row, const QString& value);

    // Which failures get a box: the poll shows a port failure that repeats once; a button
    // press always shows its own.
    bool shouldNotice(const Outcome& outcome);

    // Every lamp and monitor row shows no reading.
    void showNoReading();
    // Posts the poll behind the input already queued.
    void askForPoll();

    // An operator's command: the window is busy while it runs, and the poll waits after it.
    class CommandRun {
    public:
        explicit CommandRun(frmMain& panel);
        ~CommandRun();

    private:
        frmMain& m_panel;
        QScopedValueRollback<bool> m_busy;
    };

    // Set while an exchange of this window runs, its time-out box included.
    bool m_exchanging = false;
    // Since the last command ended; invalid before the first.
    QElapsedTimer m_sinceCommand;
    // The poll put off behind commands.
    QTimer* m_catchUp = nullptr;
    bool m_polling = false;
    bool m_pollAsked = false;
    static constexpr QEvent::Type kPollEvent = QEvent::Type(QEvent::User + 1);
    RepeatedFailures m_repeats;
    DeviceMonitor* m_monitor = nullptr;
    int m_baud = 9600;
    std::string m_monitorFailure;
    // The text of the box the poll's failure opened, while it may be up.
    std::string m_pollFailureShown;
    // The text of this poll's last failure; empty while it has none.
    std::string m_pollFailure;
    // When the line stopped answering; null while it answers (and before the first poll).
    QDateTime m_lostAt;
    QString m_boxEvent;
    // Whether this poll's line event is told, after which a box's event follows at once.
    bool m_lineNoted = false;
    NoticeFilter m_previousFilter;
    // Counts every exchange of the panel, for the monitor's status line.
    LineWatch* m_lineWatch = nullptr;
    // The monitor's rows and the stream of their readings, for the whole run: what it
    // records outlives the monitor's and the trend's windows.
    Recording* m_recording = nullptr;
};
