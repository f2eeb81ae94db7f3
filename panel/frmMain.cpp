// SPDX-License-Identifier: MIT
#include "panel/frmMain.h"

#include "desktop/Icons.h"
#include "desktop/MessageBox.h"
#include "desktop/StaleInput.h"
#include "link/ApplyLineSettings.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MFindAddr_Bit.h"
#include "link/MFindAddr_Byte.h"
#include "link/MessageTexts.h"
#include "monitor/DeviceMonitor.h"
#include "monitor/MonitorLog.h"
#include "panel/Captions.h"
#include "panel/Pictures.h"
#include "panel/Placement.h"
#include "panel/PortSetting.h"
#include "panel/PortWindow.h"
#include "panel/Twips.h"
#include "panel/frmAbout.h"
#include "recording/LineWatch.h"
#include "recording/PollPeriod.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& at) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setAutoDefault(false);
    return b;
}

// A button that sends a command to the controller: a stale click on it is dropped.
QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& at) {
    QPushButton* b = button(parent, name, caption, at);
    markAsCommand(b);
    return b;
}

// After a command, the poll waits this long: clicks that follow one another go first, and
// the lamps catch up once they are done.
constexpr int kCommandsFirstMs = 500;

QLabel* picture(QWidget* parent, const QString& name, const char* resource, const QRect& at) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(sharpPicture(QString::fromLatin1(resource)));
    image->setGeometry(at);
    return image;
}

QString deviceName(char letter, int number) {
    return QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(number);
}

} // namespace

frmMain::frmMain()
    : MSComm1() {
    buildControls();
    Form_Load();
}

frmMain::frmMain(const QString& device)
    : MSComm1(device) {
    buildControls();
    Form_Load();
}

frmMain::~frmMain() {
    setNoticeFilter(std::move(m_previousFilter));
}

bool frmMain::shouldNotice(const Outcome& outcome) {
    if (m_polling && !outcome.ok()) {
        m_pollFailure = outcomeText(outcome);
    }
    const bool noticed = m_repeats.isNews(outcome) || !m_polling;
    // A box says the line failed: no lamp or row keeps its last reading behind it, however
    // long it stays up.
    if (noticed && !outcome.ok() && !outcomeText(outcome).empty()) {
        showNoReading();
        // A box about a command keeps its text and stays until OK: the poll's failure behind
        // it would hide that the command failed, and close with the line's return.
        if (QMessageBox* box = failureBox();
            m_polling && box && box->text() != QString::fromStdString(m_pollFailureShown)) {
            return false;
        }
        // The poll's failure is over once a poll reads again; a command's stays true.
        m_pollFailureShown = m_polling ? outcomeText(outcome) : std::string();
        // After the line's own event, when the poll lost the line.
        m_boxEvent = tr("提示框：%1").arg(QString::fromStdString(outcomeText(outcome)));
        if (!m_polling || m_lineNoted) {
            tellBoxEvent();
        }
    }
    return noticed;
}

void frmMain::showNoReading() {
    showRow(0, std::string());
    showRow(8, std::string());
    if (m_monitor) {
        m_monitor->showNoReading();
    }
}

void frmMain::askForPoll() {
    if (!m_pollAsked) {
        m_pollAsked = true;
        QCoreApplication::postEvent(this, new QEvent(kPollEvent), Qt::LowEventPriority);
    }
}

frmMain::CommandRun::CommandRun(frmMain& panel)
    : m_panel(panel)
    , m_busy(panel.m_exchanging, true) {
}

frmMain::CommandRun::~CommandRun() {
    m_panel.m_sinceCommand.start();
}

void frmMain::buildControls() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kProgramName));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6030), px(3960));

    for (int k = 0; k < 8; ++k) {
        const int left = 360 + 720 * k;
        for (const int row : {0, 1}) {
            const int place = 8 * row + k;
            const int top = row == 0 ? 240 : 840;
            Image2[place] = picture(this, QStringLiteral("Image2(%1)").arg(place),
                                    ":/pictures/lamp_on.png", twipsRect(left, top, 195, 195));
            Image1[place] = picture(this, QStringLiteral("Image1(%1)").arg(place),
                                    ":/pictures/lamp_off.png", twipsRect(left, top, 195, 195));
            m_noReading[place] =
                picture(this, QStringLiteral("noReadingLamp%1").arg(place),
                        ":/pictures/lamp_none.png", twipsRect(left, top, 195, 195));
            auto* caption = new QLabel(deviceName(row == 0 ? 'X' : 'Y', k), this);
            caption->setObjectName(QStringLiteral("Label10(%1)").arg(place));
            caption->setGeometry(twipsRect(left, row == 0 ? 480 : 1200, 255, 255));
            caption->setAlignment((place == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop);
        }
        connect(commandButton(this, QStringLiteral("Y%1onCmd").arg(k), QStringLiteral("ON"),
                              twipsRect(240 + 720 * k, 1560, 495, 375)),
                &QPushButton::clicked, this, [this, k] { YonCmd_Click(k); });
        connect(commandButton(this, QStringLiteral("Y%1offCmd").arg(k), QStringLiteral("OFF"),
                              twipsRect(240 + 720 * k, 2160, 495, 375)),
                &QPushButton::clicked, this, [this, k] { YoffCmd_Click(k); });
    }
    connect(commandButton(this, QStringLiteral("AllonCmd"), tr("全  开"),
                          twipsRect(240, 2880, 1095, 375)),
            &QPushButton::clicked, this, &frmMain::AllonCmd_Click);
    connect(commandButton(this, QStringLiteral("AlloffCmd"), tr("全  关"),
                          twipsRect(2400, 2880, 1095, 375)),
            &QPushButton::clicked, this, &frmMain::AlloffCmd_Click);
    connect(button(this, QStringLiteral("ExitCmd"), tr("退  出"), twipsRect(4680, 2880, 1095, 375)),
            &QPushButton::clicked, this, &frmMain::ExitCmd_Click);

    auto* footer = new QLabel(caption(kFooter), this);
    footer->setObjectName(QStringLiteral("Label1"));
    footer->setGeometry(twipsRect(240, 3480, 5535, 255));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may drift by 5 %; the poll keeps to its second.
    Timer1->setTimerType(Qt::PreciseTimer);
    // A tick asks for the poll behind the input already queued: clicks that came in while an
    // exchange blocked the window go first, so that on a slow line the polls, not the
    // operator's clicks, wait.
    connect(Timer1, &QTimer::timeout, this, &frmMain::askForPoll);
    m_catchUp = new QTimer(this);
    m_catchUp->setSingleShot(true);
    connect(m_catchUp, &QTimer::timeout, this, &frmMain::askForPoll);

    // No lamp claims to know before the first reading.
    showRow(0, std::string());
    showRow(8, std::string());
    centreOnScreen(this);

    QCoreApplication::instance()->installEventFilter(new StaleInputFilter(this));
    showFailuresInBoxes();
    m_previousFilter =
        setNoticeFilter([this](const Outcome& outcome) { return shouldNotice(outcome); });
    m_lineWatch = new LineWatch(MSComm1, this);
}

void frmMain::Form_Load() {
    Timer1->setInterval(savedPollPeriod());
    Timer1->start();
    applyLineSettings(MSComm1);
}

void frmMain::showRow(int firstPlace, const std::string& bits) {
    const bool reading = bits.size() == 8 && bits.find_first_not_of("01") == std::string::npos;
    for (int k = 0; k < 8; ++k) {
        const auto place = static_cast<std::size_t>(firstPlace + k);
        const bool on = reading && bits[static_cast<std::size_t>(7 - k)] == '1';
        // Only the picture that applies is shown: the ring is hollow, and a lamp behind it
        // would show through.
        Image1[place]->setVisible(reading && !on);
        Image2[place]->setVisible(on);
        m_noReading[place]->setVisible(!reading);
    }
}

void frmMain::Timer1_Timer() {
    // A box opened by an exchange returns at once, and the poll goes on behind it at its
    // period: the lamps, the rows, the log and the trend follow the line while it is up. A
    // failure that lasts is shown once (shouldNotice); the poll's box closes by itself when
    // the line is back, since what it says is then over. A tick that comes while an
    // exchange runs (in a dialog's own event loop) is skipped.
    if (m_exchanging) {
        return;
    }
    QScopedValueRollback busy(m_exchanging, true);
    QElapsedTimer cycle;
    cycle.start();
    // A port that cannot be used raises its box once, not at every tick; a button press
    // always does.
    QScopedValueRollback polling(m_polling, true);
    QScopedValueRollback lineNoted(m_lineNoted, false);
    m_pollFailure.clear();

    PlcAddr = FindAddr_Byte("Y0");
    ReadBits = Byte_Read(MSComm1, PlcAddr);
    showRow(8, ReadBits);

    // The inputs are read only after a good read of the outputs, so that one tick raises
    // one box at the most. Without a fresh reading their lamps show no reading as well.
    std::string inputBits;
    if (!ReadBits.empty()) {
        PlcAddr = FindAddr_Byte("X0");
        inputBits = Byte_Read(MSComm1, PlcAddr);
    }
    showRow(0, inputBits);
    noteLine(!ReadBits.empty());
    m_lineNoted = true;
    tellBoxEvent();
    const bool rowsRead = pollMonitor(!ReadBits.empty());
    if (m_monitor && m_monitor->isVisible()) {
        m_monitor->showCycle(cycle.elapsed());
    }
    if (!ReadBits.empty() && !inputBits.empty() && rowsRead && !m_pollFailureShown.empty()) {
        closeFailureBox(m_pollFailureShown);
        m_pollFailureShown.clear();
    }
}

void frmMain::showRecording() {
    const bool behind = m_monitor && !m_monitor->isVisible() && m_monitor->log()->running();
    const QString title = behind
                              ? tr("%1 - 记录到 %2")
                                    .arg(QString::fromUtf8(kProgramName),
                                         QDir::toNativeSeparators(m_monitor->log()->currentFile()))
                              : QString::fromUtf8(kProgramName);
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

void frmMain::tellBoxEvent() {
    if (m_monitor && !m_boxEvent.isEmpty()) {
        m_monitor->addEvent(m_boxEvent);
    }
    m_boxEvent.clear();
}

void frmMain::noteLine(bool answered) {
    if (answered == m_lostAt.isNull()) {
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QString event;
    if (answered) {
        event = tr("线路恢复，中断了 %1 秒").arg(qRound(double(m_lostAt.msecsTo(now)) / 1000.0));
        m_lostAt = QDateTime();
    } else {
        m_lostAt = now;
        event = tr("线路中断：%1")
                    .arg(m_pollFailure.empty() ? DeviceMonitor::noReadingText()
                                               : QString::fromStdString(m_pollFailure));
    }
    if (m_monitor) {
        m_monitor->addEvent(event);
    }
}

bool frmMain::pollMonitor(bool outputsRead) {
    showRecording();
    // A log goes on with the monitor closed, until it is stopped: its rows are still polled.
    if (!m_monitor || (!m_monitor->isVisible() && !m_monitor->log()->running())) {
        return true;
    }
    // Without a good read of the outputs the line is not there: no more boxes this tick.
    if (!outputsRead || m_monitor->plan().empty()) {
        m_monitor->showValues(MemoryImage()); // this poll read none of the rows
        return outputsRead;
    }
    MemoryImage image;
    Outcome outcome = readPlan(MSComm1, m_monitor->plan(), image);
    m_monitor->showValues(image);
    if (outcome.ok()) {
        m_monitorFailure.clear();
        return true;
    }
    if (outcome.kind == Outcome::Kind::Refused) {
        QStringList extended;
        for (const MonitorRow& row : m_monitor->rows()) {
            if (row.span.extended) {
                extended << row.name;
            }
        }
        outcome.detail = extended.join(QStringLiteral(", ")).toStdString();
    }
    const std::string text = outcomeText(outcome);
    if (text != m_monitorFailure) {
        m_monitorFailure = text;
        noticeOutcome(outcome);
    }
    return false;
}

void frmMain::setBaud(int baud) {
    if (setLineSpeed(MSComm1, baud)) {
        m_baud = baud;
    }
}

void frmMain::openMonitor() {
    if (!m_monitor) {
        m_monitor = new DeviceMonitor(this);
        connect(m_monitor, &DeviceMonitor::writeAsked, this, &frmMain::writeMonitorRow);
        connect(m_monitor, &DeviceMonitor::periodChosen, Timer1,
                [this](int ms) { Timer1->setInterval(ms); });
        m_monitor->watchLine(m_lineWatch);
    }
    m_monitor->show();
    m_monitor->raise();
}

bool frmMain::openMonitorList(const QString& path, QString* why) {
    openMonitor();
    return m_monitor->openList(path, false, why);
}

void frmMain::startMonitorLog(const QString& path, LogSplit split) {
    openMonitor();
    m_monitor->log()->start(path, m_monitor->rows(), split);
}

void frmMain::writeMonitorRow(const MonitorRow& row, const QString& value) {
    // The monitor goes with the window: nothing it asks for is written after that.
    if (!isVisible()) {
        return;
    }
    const CommandRun command(*this);
    Outcome outcome = writeRow(MSComm1, row, value);
    if (outcome.kind == Outcome::Kind::Refused && row.span.extended) {
        outcome.detail = row.name.toStdString();
    }
    noticeOutcome(outcome);
}

void frmMain::YonCmd_Click(int output) {
    const CommandRun command(*this);
    PlcAddr = FindAddr_Bit("Y" + std::to_string(output));
    Bit_Set(MSComm1, PlcAddr);
}

void frmMain::YoffCmd_Click(int output) {
    const CommandRun command(*this);
    PlcAddr = FindAddr_Bit("Y" + std::to_string(output));
    Bit_Rst(MSComm1, PlcAddr);
}

void frmMain::AllonCmd_Click() {
    const CommandRun command(*this);
    WriteData = 255;
    PlcAddr = FindAddr_Byte("Y0");
    Byte_Write(MSComm1, PlcAddr, WriteData);
}

void frmMain::AlloffCmd_Click() {
    const CommandRun command(*this);
    WriteData = 0;
    PlcAddr = FindAddr_Byte("Y0");
    Byte_Write(MSComm1, PlcAddr, WriteData);
}

void frmMain::ExitCmd_Click() {
    // Closing the panel closes the program's last window: quitting on the last window is
    // held off until the About window is up, which then ends the program when it closes.
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    close();
    auto* about = new frmAbout();
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
}

void frmMain::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("panelMenu"));
    connect(menu.addAction(tr("选择串口…")), &QAction::triggered, this, &frmMain::choosePort);
    connect(menu.addAction(tr("软元件监视…")), &QAction::triggered, this, &frmMain::openMonitor);
    menu.exec(event->globalPos());
}

void frmMain::choosePort() {
    PortWindow window(serialPortsPresent(), MSComm1.deviceChoice(), this);
    window.setBaud(m_baud);
    if (window.exec() != QDialog::Accepted) {
        return;
    }
    MSComm1.setDeviceChoice(window.choice());
    setBaud(window.baud());
    m_repeats.forget();
    savePortChoice(window.choice());
    saveBaud(window.baud());
}

bool frmMain::event(QEvent* event) {
    if (event->type() == kPollEvent) {
        m_pollAsked = false;
        if (!Timer1->isActive()) {
            return true;
        }
        // While the operator's commands follow one another, the poll waits for them.
        if (m_sinceCommand.isValid() && m_sinceCommand.elapsed() < kCommandsFirstMs) {
            m_catchUp->start(int(kCommandsFirstMs - m_sinceCommand.elapsed()));
            return true;
        }
        Timer1_Timer();
        return true;
    }
    return QWidget::event(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The timer goes with the window: no poll runs after it has closed. So does the monitor,
    // whose values would no longer be read and whose edits would still be written.
    Timer1->stop();
    m_catchUp->stop();
    if (m_monitor) {
        m_monitor->close();
    }
    if (QMessageBox* box = failureBox()) {
        box->close();
    }
    event->accept();
}
